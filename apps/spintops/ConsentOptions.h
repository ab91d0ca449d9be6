#pragma once
// The consent platform's behaviour from the command line: where the player
// is (--consent-region) and who answers its form (--consent-answer).

#include <optional>
#include <string>

#include "sdk/consent/ConsentProfile.h"

namespace spintops {

inline constexpr const char* kConsentRegions[] = {"in", "out", "us"};
inline constexpr const char* kConsentAnswers[] = {"player", "accept", "reject", "some", "none"};

// `answer` "player" leaves the form to the player; the others answer it
// after a moment, as headless runs and the autopilot do. Quick timings
// unless the form waits for the player. None for texts outside the lists.
std::optional<sdk::consent::ConsentProfile> consentProfile(const std::string& region, const std::string& answer);

} // namespace spintops
