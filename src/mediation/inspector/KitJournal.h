#pragma once
// The inspector's event log: the mediation kit's last lines (silenced or
// not), each marked with the network and the ad format it speaks of, so a
// developer can filter them. Process-wide, main thread only; recording
// starts with Install() and keeps the newest kCapacity lines.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace mediation {

struct JournalLine {
    double time = 0;       // unscaled seconds since the engine started
    std::string severity;  // "info", "warning", "error"
    std::string network;   // "AdMob", "IronSource", "VeltoAds", "GameAnalytics"; empty: the facade
    std::string format;    // "app_open", "banner", "mrec", "interstitial", "rewarded", "spotlight"; empty: none
    std::string text;
};

class KitJournal {
public:
    static constexpr std::size_t kCapacity = 400;
    static void Install();
    static void Add(std::string severity, std::string_view text);
    static const std::deque<JournalLine>& Lines();
    static void Clear();
    // What a line speaks of, read from its words.
    static std::string NetworkOf(std::string_view text);
    static std::string FormatOf(std::string_view text);
};

} // namespace mediation
