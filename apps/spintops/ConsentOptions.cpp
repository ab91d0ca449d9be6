/*
 * Builds a consent profile in layers: the profile text is loaded first, then the region and the
 * answer are written over it, so a later layer wins. The first layer that cannot be understood
 * ends the build with nullopt and a reason in the error text.
 */
#include "ConsentOptions.h"

#include "sdk/consent/ConsentProfileFile.h"

namespace spintops {
namespace {

bool applyAnswer(sdk::consent::ConsentProfile& p, const std::string& answer) {
    if (answer == "player") {
        p.Interactive = true;
        return true;
    }
    if (!sdk::consent::ParseConsentAnswer(answer, p.Answer)) return false;
    p.Interactive = false;
    p.LoadSeconds = 0.1;
    p.ShowSeconds = 0.05;
    p.AnswerSeconds = 0.1;
    return true;
}

} // namespace

std::optional<sdk::consent::ConsentProfile> consentProfile(const ConsentChoice& choice, const std::string& defaultAnswer,
                                                           std::string& error) {
    sdk::consent::ConsentProfile p;
    if (!choice.profile.empty()) {
        std::optional<sdk::consent::ConsentProfile> loaded = sdk::consent::LoadConsentProfile(choice.profile, error);
        if (!loaded) return std::nullopt;
        p = std::move(*loaded);
    }
    if (choice.region == "in") {
        p.InConsentArea = true;
    } else if (choice.region == "out" || choice.region == "us") {
        p.InConsentArea = false;
        p.InUsPrivacyArea = choice.region == "us";
    } else if (!choice.region.empty()) {
        error = "unknown consent region '" + choice.region + "'";
        return std::nullopt;
    }
    // The default answer counts when neither an answer nor a profile was given. A profile alone
    // yields "" here, which skips applyAnswer and keeps the loaded Interactive flag and timings.
    const std::string answer = !choice.answer.empty() ? choice.answer : choice.profile.empty() ? defaultAnswer : "";
    if (!answer.empty() && !applyAnswer(p, answer)) {
        error = "unknown consent answer '" + answer + "'";
        return std::nullopt;
    }
    return p;
}

} // namespace spintops
