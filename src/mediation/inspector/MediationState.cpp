/*
 * Gathers what the mediation kit knows at one moment into a single JSON document, and can write
 * that document to a file. MediationState asks the facade, its adapters, the settings, the stored
 * consent and the test modes, and reads failures, shows and some ad ages back out of KitJournal's
 * lines. It works without a facade too: the main members are still written, with false, zero or
 * empty values, so readers can index them directly. It is built anew on each call.
 */
#include "mediation/inspector/MediationState.h"

#include "engine/Engine.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/time/Time.h"
#include "mediation/adapters/AW_AdMob.h"
#include "mediation/adapters/AW_IronSource.h"
#include "mediation/analytics/AsciiLower.h"
#include "mediation/consent/NetworkConsent.h"
#include "mediation/core/Adwick.h"
#include "mediation/inspector/KitJournal.h"
#include "mediation/inspector/TestModes.h"
#include "mediation/settings/AWSettings.h"
#include "sdk/analytics/GameAnalytics.h"
#include "shared/ShellSettings.h"

#include <cmath>
#include <optional>

namespace mediation {
namespace {

using Json = nlohmann::ordered_json;
using shared::Networks;

// These are the formats whose walks are reported, in the order they appear under last_walks.
constexpr AdFormat kFormats[] = {AdFormat::AppOpen, AdFormat::Banner, AdFormat::MREC, AdFormat::Interstitial,
                                 AdFormat::Rewarded};

// Rounds to one decimal to keep the document readable: 12.34 becomes 12.3.
double tenths(double v) { return std::round(v * 10) / 10; }

// These names must equal the ones KitJournal::FormatOf returns, because journal lines are looked
// up and filtered by them. The last return is reached only by a value outside the cases.
std::string key(AdFormat f) {
    switch (f) {
    case AdFormat::AppOpen: return "app_open";
    case AdFormat::Banner: return "banner";
    case AdFormat::MREC: return "mrec";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    }
    return "ad";
}

// Looks for the enumerator's name and falls back to the bare number, so a value without a name
// still shows up in the document.
template <class E>
std::string nameOf(E value) {
    for (const auto& n : enumNames(value))
        if (n.value == int(value)) return std::string(n.name);
    return std::to_string(int(value));
}

// Consent is read afresh from the network's vendor id and the child-directed setting, so a change
// made while the inspector is open appears at the next refresh.
Json consentOf(Networks network) {
    const NetworkConsent c = NetworkConsent::Read(AWSettings::GetVendorId(network), AWSettings::IsChildDirected());
    using engine::Preferences;
    Json j;
    j["personalised"] = c.personalised;
    j["store_nothing"] = c.storeNothing;
    j["gdpr_applies"] = c.gdprApplies;
    // The purposes and the US privacy text are the raw stored strings. They stand beside the
    // decisions so that a developer can compare a result with its input.
    j["tc_purposes"] = Preferences::getString("IABTCF_PurposeConsents");
    j["vendor_id"] = c.vendorId;
    j["vendor_consent"] = c.vendorConsented;
    j["us_privacy"] = Preferences::getString("IABUSPrivacy_String");
    j["basis"] = c.Basis();
    return j;
}

// The network's newest failure line in the event log.
Json lastError(const std::string& network) {
    const auto& lines = KitJournal::Lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const std::string lower = ToLowerAscii(it->text);
        // A line counts when it has severity "error" or contains "fail" in any case, so a warning
        // such as "AdMob banner failed to load" is found too. The walk starts at the newest line,
        // so the first hit is the latest failure.
        if (it->network == network && (lower.find("fail") != std::string::npos || it->severity == "error"))
            return {{"time", tenths(it->time)}, {"format", it->format}, {"text", it->text}};
    }
    // Becomes a JSON null, which NetworksPanel tests for before it reads the text.
    return nullptr;
}

// The pending retries of `network`; of every network (AUTO: a walk of the whole list) when none.
Json retriesOf(const Adwick* facade, std::optional<Networks> network) {
    // An array even without a facade, so readers can loop over it without a check.
    Json list = Json::array();
    if (!facade) return list;
    for (const RetryChains::Pending& p : facade->Retries().list()) {
        if (network && p.network != *network) continue;
        // A retry's due time is on either the real or the scaled clock, and the time left is right
        // only against that same clock. With due 12 and now 9.54 it is 2.46, shown as 2.5; an
        // overdue retry shows 0.
        const double now = p.realTime ? engine::Time::unscaledTime() : engine::Time::time();
        list.push_back({{"format", key(p.format)}, {"network", shared::ToString(p.network)},
                        {"seconds_left", tenths(std::max(0.0, p.due - now))}, {"clock", p.realTime ? "real" : "scaled"}});
    }
    return list;
}

// Seconds since the network's newest "loaded" line of the format in the event log; none without one.
std::optional<double> loadedAge(const std::string& network, const std::string& format) {
    const auto& lines = KitJournal::Lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        // Both tags must match, since the age belongs to one format of one network. A loaded line
        // that has already dropped out of the bounded journal gives no age.
        if (it->network != network || it->format != format) continue;
        if (ToLowerAscii(it->text).find("ad loaded") != std::string::npos)
            return std::max(0.0, engine::Time::unscaledTime() - it->time);
    }
    return std::nullopt;
}

// The flags can be true together, so the strongest wins: showing, then loaded, then loading, else
// idle. The age is added only for an ad that is loaded and not on screen.
Json formatState(const std::string& network, const char* format, const std::string& unit, bool loading, bool loaded,
                 bool showing) {
    Json j = {{"ad_unit", unit}, {"state", showing ? "showing" : loaded ? "loaded" : loading ? "loading" : "idle"}};
    if (loaded && !showing)
        if (auto age = loadedAge(network, format)) j["age_seconds"] = tenths(*age);
    return j;
}

Json admob(const Adwick* facade) {
    // Null both without a facade and while the facade has no adapter; the reason text below tells
    // these two cases apart.
    const AW_AdMob* a = facade ? facade->AdMob() : nullptr;
    Json j;
    j["started"] = a && a->IsInitialized();
    j["why"] = !facade ? "the facade has not started" : !a ? "not created (waiting for consent, or off on this platform)"
                      : a->IsInitialized() ? "initialised" : "initialising";
    j["consent"] = consentOf(Networks::ADMOB);
    // Only an existing adapter can be asked for its formats, so without one the member is left out
    // instead of being written empty.
    if (a) {
        const shared::AdMobAdUnits& u = a->AdUnits();
        Json f;
        Json open = formatState("AdMob", "app_open", u.AppOpenId, a->IsAppOpenRequestInQueue(),
                                a->IsAppOpenAvailable(), a->IsAppOpenOnScreen());
        // Expiry overrides the general state, since an app-open ad can be present and yet too old.
        // An ad already on screen keeps "showing".
        if (a->IsAppOpenExpired() && !a->IsAppOpenOnScreen()) open["state"] = "expired";
        // The adapter tracks this age itself, so its value replaces the one taken from the
        // journal. A negative age means there is none to report.
        if (a->AppOpenAge() >= 0) open["age_seconds"] = tenths(a->AppOpenAge());
        f["app_open"] = open;
        f["banner"] = formatState("AdMob", "banner", u.BannerId, a->IsBannerRequestInQueue(), a->IsBannerAvailable(),
                                  a->IsBannerAdShowing());
        f["mrec"] = formatState("AdMob", "mrec", u.MrecId, a->IsMrecRequestInQueue(), a->IsMRECBannerAvailable(),
                                a->IsMRECBannerAdShowing());
        f["interstitial"] = formatState("AdMob", "interstitial", u.InterstitialId, a->IsInterstitialRequestInQueue(),
                                        a->IsInterstitialAvailable(), a->IsInterstitialAdShowing());
        f["rewarded"] = formatState("AdMob", "rewarded", u.RewardedId, a->IsRewardedRequestInQueue(), a->IsRewardedAvailable(),
                                    a->IsRewardedOnScreen());
        j["formats"] = f;
        j["request_extras"] = a->ConsentRequest().describe();
    }
    j["last_error"] = lastError("AdMob");
    j["retries"] = retriesOf(facade, Networks::ADMOB);
    j["next_load"] = TestModes::ForcedNextLoad("admob");
    return j;
}

// Follows the same outline as admob(), so NetworksPanel can print both networks with one loop. In
// Networks, this adapter's consent and retries go under MEDIATION.
Json ironSource(const Adwick* facade) {
    const AW_IronSource* s = facade ? facade->IronSource() : nullptr;
    Json j;
    j["started"] = s && s->isInitialized;
    j["why"] = !facade ? "the facade has not started" : !s ? "not created (waiting for consent, or off on this platform)"
                      : s->isInitialized ? "initialised" : "initialising";
    j["consent"] = consentOf(Networks::MEDIATION);
    if (s) {
        Json f;
        // The ad unit is given as a fixed word here, where the AdMob part reports the adapter's
        // configured ids.
        f["banner"] = formatState("IronSource", "banner", "banner", s->IsBannerRequestInQueue(), s->IsBannerAvailable(), s->IsBannerAdShowing());
        f["interstitial"] = formatState("IronSource", "interstitial", "interstitial", s->isInterstitialRequestInQueue, s->IsInterstitialAvailable(),
                                        s->IsInterstitialShowInProgress());
        // Loading and showing are passed as false, so rewarded is reported only as "loaded" or
        // "idle".
        f["rewarded"] = formatState("IronSource", "rewarded", "rewarded", false, s->IsRewardedAvailable(), false);
        j["formats"] = f;
    }
    j["last_error"] = lastError("IronSource");
    j["retries"] = retriesOf(facade, Networks::MEDIATION);
    j["next_load"] = TestModes::ForcedNextLoad("ironsource");
    return j;
}

// Each known placement name is resolved in a fixed order: the project record, then the shell
// settings, then a default. The member "from" tells which of them supplied the values.
Json placements() {
    Json list = Json::array();
    const shared::ShellSettings* shell = shared::ShellSettings::Instance();
    for (const auto& n : shared::kPlacementNames) {
        const auto name = shared::PlacementNames(n.value);
        Json p = {{"name", std::string(n.name)}};
        bool found = false;
        for (const shared::AdPlacement& row : AWSettings::GetPlacementsFromRecord()) {
            // Names are compared without regard to case, and the first matching row wins because
            // of the break below.
            if (ToLowerAscii(row.PlacementName) != ToLowerAscii(std::string(n.name))) continue;
            p["enabled"] = row.IsEnabled;
            p["network"] = shared::ToString(Networks(row.PlacementNetwork));
            p["from"] = "project record";
            found = true;
            break;
        }
        if (!found) {
            // A missing shell counts the same as a shell that does not define the placement.
            if (auto row = shell ? shell->GetPlacementByName(name) : std::nullopt) {
                p["enabled"] = row->Use;
                p["network"] = shared::ToString(row->PlacementNetwork);
                p["from"] = "shell settings";
            } else {
                // A placement nobody defines is reported as enabled with the network AUTO, so it
                // never looks switched off by mistake.
                p["enabled"] = true;
                p["network"] = "AUTO";
                p["from"] = "not defined (counts as enabled)";
            }
        }
        list.push_back(p);
    }
    return list;
}

// The newest "Showing <format> for network: X" line of each format: who served its last show.
Json lastShows() {
    Json shows = Json::object();
    constexpr const char* kLead = "for network: ";
    const auto& lines = KitJournal::Lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        // The walk runs from newest to oldest, so a format that already has an entry has its
        // latest show and older lines are passed over. rfind at 0 demands that the text begins
        // with "Showing ".
        if (it->format.empty() || shows.contains(it->format) || it->text.rfind("Showing ", 0) != 0) continue;
        const std::size_t at = it->text.find(kLead);
        if (at == std::string::npos) continue;
        // Everything after the lead is taken as the network: "Showing banner for network: AdMob"
        // gives "AdMob".
        shows[it->format] = {{"network", it->text.substr(at + std::string(kLead).size())}, {"time", tenths(it->time)}};
    }
    return shows;
}

} // namespace

// The filter narrows only the events list at the end. Last errors, last shows and ages are read
// from the whole journal, so they stay the same whatever is selected.
Json MediationState(const JournalFilter& filter) {
    const Adwick* facade = Adwick::Instance();
    Json j;
    j["time"] = engine::Engine::tryGet() ? tenths(engine::Time::unscaledTime()) : 0.0;
    // Each value tests the facade first, so before mediation exists this reads as false and 0
    // instead of failing.
    j["facade"] = {{"asked_to_start", facade && facade->WasAskedToStart()},
                   {"initialized", facade && facade->IsInitialized()},
                   {"networks_started", facade ? facade->NetworkCounter() : 0},
                   {"networks_expected", facade ? facade->MaxNetworks() : 0},
                   {"full_screen_active", facade && facade->IsFullScreenAdActive()}};
    j["networks"] = {{"AdMob", admob(facade)}, {"IronSource", ironSource(facade)}};

    Json priority = Json::array();
    for (Networks n : AWSettings::GetNetworkPriority()) priority.push_back(shared::ToString(n));
    j["priority"] = priority;
    Json walks;
    for (AdFormat f : kFormats) {
        // Created before the facade is asked, so each format gets an array, if an empty one, and
        // ShowsPanel can print a dash for it.
        Json skips = Json::array();
        if (facade)
            for (const WalkSkip& s : facade->Walks().last(f))
                skips.push_back({{"network", shared::ToString(s.network)}, {"why", s.why}});
        walks[key(f)] = skips;
    }
    j["last_walks"] = walks;
    j["last_shows"] = lastShows();
    // No network is given, so this lists the retries of all of them, also those that belong to no
    // single network.
    j["retries"] = retriesOf(facade, std::nullopt);
    j["placements"] = placements();
    j["ad_timer"] = {{"seconds", AWSettings::GetAdTimer()},
                     {"cooldown_left", facade ? tenths(facade->InterstitialCooldownLeft()) : 0.0}};
    j["banner_position"] = nameOf(AWSettings::GetBannerPosition());
    j["mrec_position"] = nameOf(AWSettings::GetMRECPosition());

    const bool persistent = sdk::analytics::GameAnalytics::PersistentUserId();
    j["analytics"] = {{"user_id", persistent ? "persistent" : "per session"},
                      // The analytics events carry no advertising id in any case.
                      {"advertising_id", "none sent"}};
    // The counts are static, so they can be read without a facade.
    const AdCounts& counts = Adwick::Counts();
    j["revenue"] = {{"paid_events", counts.paidEvents}, {"micros", counts.paidMicros}};

    Json events = Json::array();
    for (const JournalLine& line : KitJournal::Lines()) {
        // An empty filter field lets every line pass; when both are set, a line must match both
        // exactly.
        if (!filter.network.empty() && line.network != filter.network) continue;
        if (!filter.format.empty() && line.format != filter.format) continue;
        events.push_back({{"time", tenths(line.time)}, {"severity", line.severity}, {"network", line.network},
                          {"format", line.format}, {"text", line.text}});
    }
    j["events"] = events;
    return j;
}

// Writes the state indented by two spaces and ends the file with a newline. A failed write is
// logged as a warning and returned as false, so it does not interrupt the caller.
bool WriteMediationState(const std::filesystem::path& file) {
    if (!engine::Files::writeAllText(file, MediationState().dump(2) + "\n")) {
        engine::Log::warning("Inspector: the mediation state could not be written to '" + file.string() + "'");
        return false;
    }
    engine::Log::info("Inspector: mediation state written to '" + file.string() + "'");
    return true;
}

} // namespace mediation
