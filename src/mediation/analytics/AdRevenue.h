#pragma once
// One paid event of an ad network as the kit reports it: to analytics as an
// impression-level revenue event, to the run's revenue count and to the
// inspector. Networks report values in micros of the currency.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace mediation {

struct PaidEvent {
    std::string network;   // "admob", "ironsource"
    std::string format;    // "app_open", "banner", "mrec", "interstitial", "rewarded"
    std::string placement; // the show's placement, else the format
    std::string adUnit;
    std::int64_t valueMicros = 0;
    std::string currency;
    std::string country;
    std::string precision = "estimated";

    double value() const { return double(valueMicros) / 1e6; }
};

// The kit's format name for a network's own ("appopen", "rewarded_video", …).
std::string PaidFormatName(const std::string& networkFormat);
// The impression record sent to analytics (`impression_data`).
nlohmann::json ImpressionData(const PaidEvent& paid);
// "AdMob interstitial paid 1500 micros USD (placement levelend)".
std::string PaidText(const PaidEvent& paid);

} // namespace mediation
