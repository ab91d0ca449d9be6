#pragma once
// The consent step's preferences, each written to disk at once, and the
// consent the player actually gave, read from the consent platform's
// standard keys.

namespace mediation {

inline constexpr const char* kConsentStateKey = "ConsentState";
inline constexpr const char* kAppTrackingKey = "app_tracking";

// Writes and saves at once.
void WriteConsentPreference(const char* key, int value);

// True only when the player's answer allows personalised ads: under the
// privacy regulation, consent to purposes 1, 3 and 4 (device storage, ad
// profiles, ads selected by them); elsewhere, no opt-out of sale in the US
// privacy string. False while nothing is known.
bool AdsConsentFromAnswer();

} // namespace mediation
