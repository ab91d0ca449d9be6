#pragma once
// How the stand-in consent platform behaves: where the player is, how long
// it takes, whether it fails, and who answers a shown form (the player, or
// the profile itself after a delay, as headless runs and tests want). All
// delays are seconds of unscaled engine time.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace sdk::consent {

enum class ConsentAnswer {
    AcceptAll,
    RejectAll,
    // The purposes and vendors of the profile's custom choice.
    SomePurposes,
    // Nobody answers: the form stays up.
    None,
};

struct ConsentProfile {
    // The privacy regulation (GDPR) applies: the form is shown until answered.
    bool InConsentArea = true;
    // Outside the consent area: US privacy (CCPA) applies.
    bool InUsPrivacyArea = false;
    double LoadSeconds = 0.5;
    bool FailToLoad = false;
    std::string FailureMessage = "Network unavailable";
    double ShowSeconds = 0.2;
    // True: only the player's presses answer the form.
    bool Interactive = false;
    ConsentAnswer Answer = ConsentAnswer::AcceptAll;
    double AnswerSeconds = 1.0;
    std::set<int> CustomPurposes{1, 7, 8, 9, 10};
    std::set<int> CustomVendors{28};
    std::string PublisherCC = "IE";
    // Deciseconds since the Unix epoch for the strings; the system clock when empty.
    std::function<std::int64_t()> Clock;
};

// "accept", "reject", "some", "none" (as on the command line); none for other texts.
bool ParseConsentAnswer(std::string_view text, ConsentAnswer& out);

} // namespace sdk::consent
