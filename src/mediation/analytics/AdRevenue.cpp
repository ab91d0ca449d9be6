/*
 * Turns a paid event into the JSON sent to analytics and into a log line, and maps the formats'
 * various spellings to one name.
 */
#include "mediation/analytics/AdRevenue.h"

namespace mediation {

// Matching is case-sensitive. "rewardedvideo" becomes "rewarded", an unlisted name passes
// unchanged, and an empty one becomes "unknown".
std::string PaidFormatName(const std::string& f) {
    if (f == "appopen" || f == "app_open") return "app_open";
    if (f == "rewarded" || f == "rewarded_video" || f == "rewardedvideo") return "rewarded";
    if (f == "mrec" || f == "banner" || f == "interstitial") return f;
    return f.empty() ? "unknown" : f;
}

nlohmann::json ImpressionData(const PaidEvent& p) {
    // A list of string-keyed pairs becomes a JSON object, not an array.
    return {
        {"adunit_format", p.format},
        {"adunit_id", p.adUnit},
        {"placement", p.placement},
        {"country", p.country.empty() ? std::string("unknown") : p.country},
        {"currency", p.currency},
        {"publisher_revenue", p.value()},
        {"value_micros", p.valueMicros},
        {"precision", p.precision},
    };
}

std::string PaidText(const PaidEvent& p) {
    return p.network + " " + p.format + " paid " + std::to_string(p.valueMicros) + " micros " + p.currency +
           " (placement " + p.placement + ")";
}

} // namespace mediation
