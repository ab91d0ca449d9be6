#include "ConsentOptions.h"

namespace spintops {

std::optional<sdk::consent::ConsentProfile> consentProfile(const std::string& region, const std::string& answer) {
    sdk::consent::ConsentProfile p;
    if (region == "in") {
        p.InConsentArea = true;
    } else if (region == "out" || region == "us") {
        p.InConsentArea = false;
        p.InUsPrivacyArea = region == "us";
    } else {
        return std::nullopt;
    }
    if (answer == "player") {
        p.Interactive = true;
        return p;
    }
    if (!sdk::consent::ParseConsentAnswer(answer, p.Answer)) return std::nullopt;
    p.LoadSeconds = 0.1;
    p.ShowSeconds = 0.05;
    p.AnswerSeconds = 0.1;
    return p;
}

} // namespace spintops
