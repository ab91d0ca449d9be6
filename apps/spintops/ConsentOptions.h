#pragma once
// The consent platform's behaviour from the command line: a preset or
// profile file (--consent-profile), where the player is (--consent-region)
// and who answers its form (--consent-answer), the last two over the first.

#include <optional>
#include <string>

#include "sdk/consent/ConsentProfile.h"

namespace spintops {

inline constexpr const char* kConsentRegions[] = {"in", "out", "us"};
inline constexpr const char* kConsentAnswers[] = {"player", "accept", "reject", "some", "none"};

struct ConsentChoice {
    std::string profile; // a preset of resources/sdk/consent-profiles.json, or a file
    std::string region;  // empty: the profile's (in the consent area by default)
    std::string answer;  // empty: the profile's, or `defaultAnswer` without one
};

// "player" leaves the form to the player; the other answers come after a
// moment, with quick timings, as headless runs and the autopilot want.
// None with `error` set for a profile that cannot be read or a bad text.
std::optional<sdk::consent::ConsentProfile> consentProfile(const ConsentChoice& choice, const std::string& defaultAnswer,
                                                           std::string& error);

} // namespace spintops
