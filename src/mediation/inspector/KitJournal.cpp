/*
 * Keeps a bounded log of mediation messages in memory. Install hooks observe into SharedUtils;
 * observe picks the messages of two sources and passes them to Add, which other code also calls
 * directly. Add stamps the time, tags network and format from the words of the text, and drops the
 * oldest lines beyond the capacity.
 */
#include "mediation/inspector/KitJournal.h"

#include "engine/Engine.h"
#include "engine/time/Time.h"
#include "mediation/analytics/AsciiLower.h"
#include "shared/SharedUtils.h"

namespace mediation {
namespace {

// A static inside the function is created on first use, so a line can be added however early the
// call comes.
std::deque<JournalLine>& lines() {
    static std::deque<JournalLine> all;
    return all;
}

void observe(shared::SharedUtils::MessageSource source, shared::SharedUtils::MessageTypes type,
             std::string_view message) {
    using S = shared::SharedUtils::MessageSource;
    if (source != S::AW && source != S::VELTOADS) return;
    using T = shared::SharedUtils::MessageTypes;
    std::string text(message);
    // rfind at position 0 tests for a prefix. Adding the name gives NetworkOf a word to recognise,
    // so a text that names no network is still filed under VeltoAds.
    if (source == S::VELTOADS && text.rfind("VeltoAds", 0) != 0) text = "VeltoAds: " + text;
    KitJournal::Add(type == T::Error ? "error" : type == T::Warning ? "warning" : "info", text);
}

bool has(const std::string& lower, const char* word) { return lower.find(word) != std::string::npos; }

} // namespace

// There is one observer slot, so this replaces whatever was set before; calling it again changes
// nothing.
void KitJournal::Install() { shared::SharedUtils::Observer = &observe; }

void KitJournal::Add(std::string severity, std::string_view text) {
    JournalLine line;
    // A line added while no engine exists gets time 0 instead of asking for a clock.
    line.time = engine::Engine::tryGet() ? engine::Time::unscaledTime() : 0;
    line.severity = std::move(severity);
    line.network = NetworkOf(text);
    line.format = FormatOf(text);
    line.text = std::string(text);
    auto& all = lines();
    all.push_back(std::move(line));
    while (all.size() > kCapacity) all.pop_front();
}

const std::deque<JournalLine>& KitJournal::Lines() { return lines(); }
void KitJournal::Clear() { lines().clear(); }

// The first match wins, so the order matters: "AdMob mediation" is AdMob because that test comes
// before "mediation", and a text naming analytics goes to GameAnalytics whatever else it names.
std::string KitJournal::NetworkOf(std::string_view text) {
    const std::string lower = ToLowerAscii(std::string(text));
    if (has(lower, "gameanalytics") || has(lower, "analytics")) return "GameAnalytics";
    if (has(lower, "admob")) return "AdMob";
    if (has(lower, "ironsource") || has(lower, "mediation")) return "IronSource";
    if (has(lower, "veltoads") || has(lower, "spotlight")) return "VeltoAds";
    return "";
}

// The narrower names are tried first: "MREC banner" must give mrec, not banner. A text with both
// "rewarded" and "interstitial" counts as interstitial.
std::string KitJournal::FormatOf(std::string_view text) {
    const std::string lower = ToLowerAscii(std::string(text));
    if (has(lower, "app open") || has(lower, "appopen") || has(lower, "app_open")) return "app_open";
    if (has(lower, "mrec") || has(lower, "medium rectangle")) return "mrec";
    if (has(lower, "interstitial")) return "interstitial";
    if (has(lower, "rewarded")) return "rewarded";
    if (has(lower, "banner")) return "banner";
    if (has(lower, "spotlight")) return "spotlight";
    return "";
}

} // namespace mediation
