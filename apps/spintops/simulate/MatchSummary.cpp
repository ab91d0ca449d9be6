/*
 * Turns a level's result into a text or JSON line, reads JSON lines back, and folds results into a
 * run's aggregate. summaryJson and summaryFromJson mirror each other, as do the run and part
 * blocks of aggregateLine and runFromAggregate, so a key changed in the writer must change in its
 * reader too. RunTally takes results one at a time; medians, means and rates are worked out only
 * when aggregateLine prints them. The readers tell the two sorts of line apart by the aggregate
 * flag and return nothing for the wrong sort.
 */
#include "simulate/MatchSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/json/JsonText.h"

namespace simulate {
namespace {

// snprintf keeps within the buffer, so a number too long for it is cut short. 2.5 with the default
// decimals gives 2.50.
std::string fixed(double v, int decimals = 2) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Revenue to the micro unit the networks report in.
double micro(double v) { return std::round(v * 1e6) / 1e6; }

// Takes a copy, so sorting leaves the caller's order alone. {4, 1, 3, 2} sorts to 1 2 3 4 with mid
// 2, giving (2 + 3) / 2 = 2.5; {5, 1, 3} gives 3. An empty list gives 0.
double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

} // namespace

std::string summaryLine(const MatchResult& r) {
    std::ostringstream s;
    s << "match " << r.match << " (seed " << r.seed << ", arena " << r.arena;
    // A negative player means the level belongs to no simulated player; summaryJson leaves the key
    // out by the same test.
    if (r.player >= 0) s << ", player " << r.player;
    s << "): ";
    if (r.result == "timeout") {
        s << "timeout after " << fixed(r.duration) << " s";
    } else {
        // Any result other than win or timeout reads as lost.
        s << "player " << (r.result == "win" ? "won" : "lost") << " after " << fixed(r.duration) << " s";
        if (!r.winner.empty() && r.result != "win")
            s << " (" << r.winner << " won after " << fixed(r.matchDuration) << " s)";
    }
    s << "; player place " << r.playerPlace << ", " << r.playerKills << (r.playerKills == 1 ? " kill" : " kills")
      << ", " << r.eliminations.size() << " eliminations; reward " << r.reward << " coins, ";
    // saved tells what the disk held and saveError whether a save failed, so one line can show a
    // stored level and NOT SAVED together.
    if (r.saved) {
        s << "saved level " << r.savedLevel << ", " << r.savedCoins << " coins";
    } else {
        s << "no save file";
    }
    if (!r.saveError.empty()) s << " (NOT SAVED: " << r.saveError << ")";
    s << "; ads " << r.ads.appOpenShown << " app-open, " << r.ads.interstitialShown << " interstitial, "
      << r.ads.rewardedShown << " rewarded";
    return s.str();
}

// ordered_json writes keys in the order they are set here. Times are rounded to the millisecond:
// 12.34567 becomes 12.346.
std::string summaryJson(const MatchResult& r) {
    nlohmann::ordered_json j;
    j["match"] = r.match;
    j["seed"] = r.seed;
    if (r.player >= 0) j["player"] = r.player;
    j["arena"] = r.arena;
    j["duration"] = std::round(r.duration * 1000) / 1000;
    j["match_duration"] = std::round(r.matchDuration * 1000) / 1000;
    j["winner"] = r.winner;
    j["winner_spawn"] = r.winnerSpawn;
    j["result"] = r.result;
    j["player_place"] = r.playerPlace;
    j["player_kills"] = r.playerKills;
    j["reward"] = r.reward;
    // Null keeps a missing save apart from a stored 0, and summaryFromJson derives saved from it.
    // Both arms are wrapped because the conditional needs one common type.
    j["saved_level"] = r.saved ? nlohmann::ordered_json(r.savedLevel) : nlohmann::ordered_json(nullptr);
    j["saved_coins"] = r.saved ? nlohmann::ordered_json(r.savedCoins) : nlohmann::ordered_json(nullptr);
    if (!r.saveError.empty()) j["save_error"] = r.saveError;
    // Set to an array at once, so a level without eliminations writes [] and not null.
    // ordered_json keeps its members in a vector, so adding a key to j can move them: finish with
    // this reference before the next key is added.
    auto& list = j["eliminations"] = nlohmann::ordered_json::array();
    for (const auto& e : r.eliminations) {
        nlohmann::ordered_json item;
        item["t"] = std::round(e.t * 1000) / 1000;
        item["killed"] = e.killed;
        item["attacker"] = e.attacker;
        list.push_back(item);
    }
    auto& blasts = j["blasts"] = nlohmann::ordered_json::array();
    for (double t : r.blasts) blasts.push_back(std::round(t * 1000) / 1000);
    auto& ads = j["ads"];
    ads["app_open_shown"] = r.ads.appOpenShown;
    ads["interstitial_shown"] = r.ads.interstitialShown;
    ads["rewarded_shown"] = r.ads.rewardedShown;
    ads["rewarded_completed"] = r.ads.rewardedCompleted;
    ads["paid_events"] = r.ads.paidEvents;
    ads["revenue"] = micro(r.ads.revenue);
    return j.dump();
}

// At least one slot, even for a spawn count of 0 or less.
RunTally::RunTally(int spawnPoints) : wins(std::size_t(std::max(spawnPoints, 1)), 0) {}

void RunTally::add(const MatchResult& r) {
    ++matches;
    timeouts += r.result == "timeout";
    kills += r.playerKills;
    ads.appOpenShown += r.ads.appOpenShown;
    ads.interstitialShown += r.ads.interstitialShown;
    ads.rewardedShown += r.ads.rewardedShown;
    ads.rewardedCompleted += r.ads.rewardedCompleted;
    ads.paidEvents += r.ads.paidEvents;
    ads.revenue += r.ads.revenue;
    seconds += r.duration;
    durations.push_back(r.duration);
    matchDurations.push_back(r.matchDuration);
    // A winner spawn of -1 or beyond the slots is counted nowhere, so the win rates may add up to
    // less than 1.
    if (r.winnerSpawn >= 0 && r.winnerSpawn < int(wins.size())) ++wins[std::size_t(r.winnerSpawn)];
    // The increment runs only when there is an error, so unsaved counts each failed level while
    // the body runs for the first one added. That is the first in order of adding, not necessarily
    // the lowest match number.
    if (!r.saveError.empty() && unsaved++ == 0) {
        firstUnsavedMatch = r.match;
        firstSaveError = r.saveError;
    }
}

// Goes through the same tally as results added one by one, so both ways print the same figures.
std::string aggregateLine(const std::vector<MatchResult>& results, int spawnPoints, bool json,
                          const RunDescription* run, Part part) {
    RunTally tally(spawnPoints);
    for (const MatchResult& r : results) tally.add(r);
    return aggregateLine(tally, json, run, part);
}

// Zero matches is a valid input: every division by n, and the hourly one by seconds, is guarded
// and gives 0 instead.
std::string aggregateLine(const RunTally& tally, bool json, const RunDescription* run, Part part) {
    const int n = tally.matches;
    const int timeouts = tally.timeouts;
    // Held as a double so that kills / n keeps its fraction: 5 kills in 2 matches give 2.5, not 2.
    const double kills = tally.kills;
    const AdLoad& ads = tally.ads;
    const std::vector<double>& durations = tally.durations;
    const std::vector<double>& matchDurations = tally.matchDurations;
    const std::vector<int>& wins = tally.wins;
    const double median = medianOf(durations);
    const double matchMedian = medianOf(matchDurations);
    std::vector<double> rates;
    // Divides by all matches, those without a known winning spawn included. Wins of 3 and 1 in 5
    // matches give 0.6 and 0.2.
    for (int w : wins) rates.push_back(n ? double(w) / n : 0.0);

    if (json) {
        nlohmann::ordered_json j;
        j["aggregate"] = true;
        j["matches"] = n;
        j["timeouts"] = timeouts;
        j["median_duration"] = std::round(median * 1000) / 1000;
        j["median_match_duration"] = std::round(matchMedian * 1000) / 1000;
        j["mean_player_kills"] = n ? std::round(kills / n * 1000) / 1000 : 0.0;
        j["win_rate_by_spawn"] = rates;
        auto& load = j["ads"];
        load["app_open_shown"] = ads.appOpenShown;
        load["interstitial_shown"] = ads.interstitialShown;
        load["rewarded_shown"] = ads.rewardedShown;
        load["rewarded_completed"] = ads.rewardedCompleted;
        // Counts ads shown, whether or not a rewarded one was completed. 2 app-open, 3
        // interstitial and 2 rewarded over 3 levels give 7 / 3, rounded to 2.333.
        load["full_screen_per_level"] =
            n ? std::round(double(ads.appOpenShown + ads.interstitialShown + ads.rewardedShown) / n * 1000) / 1000
              : 0.0;
        load["paid_events"] = ads.paidEvents;
        load["revenue"] = micro(ads.revenue);
        load["revenue_per_level"] = n ? micro(ads.revenue / n) : 0.0;
        // Per hour of simulated play: the levels' game time, the ads inside them included.
        load["revenue_per_hour"] = tally.seconds > 0 ? micro(ads.revenue / tally.seconds * 3600) : 0.0;
        // runFromAggregate refuses an aggregate without this block, so a line meant to be read
        // back needs run to be passed.
        if (run) {
            auto& d = j["run"];
            d["version"] = run->version;
            d["seed"] = run->seed;
            d["matches"] = run->matches;
            d["player"] = run->player;
            d["progression"] = run->progression;
            d["max_seconds"] = run->maxSeconds;
            d["ad_profile"] = run->adProfile.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(run->adProfile);
            d["save"] = run->save.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(run->save);
            // Written only for a split run; without the key the reader keeps its default Part.
            if (part.count > 1) j["part"] = {{"index", part.index}, {"count", part.count}};
        }
        return j.dump();
    }
    std::ostringstream s;
    s << "aggregate: " << n << " matches, " << timeouts << " timeouts, median duration " << fixed(median)
      << " s (matches " << fixed(matchMedian) << " s), mean player kills " << fixed(n ? kills / n : 0) << ", win rate by spawn [";
    for (std::size_t i = 0; i < rates.size(); ++i) s << (i ? " " : "") << fixed(rates[i]);
    s << "]; ads: " << ads.appOpenShown << " app-open, " << ads.interstitialShown << " interstitial, "
      << ads.rewardedShown << " rewarded (" << ads.rewardedCompleted << " completed), revenue " << ads.revenue
      << " (" << (n ? ads.revenue / n : 0) << " per level, "
      << (tally.seconds > 0 ? ads.revenue / tally.seconds * 3600 : 0) << " per hour)";
    return s.str();
}


// Nothing comes back for a line that doesn't parse, is an aggregate, or lacks a required field.
// Fields read with at() are required, and a missing key or wrong type throws, which drops the
// whole line. Those read with value() may be absent and take the default given.
std::optional<MatchResult> summaryFromJson(const std::string& line) {
    nlohmann::json j;
    if (std::string why; !engine::json::parseDocument(line, j, why)) return std::nullopt;
    // The object test comes first because value() throws on anything else.
    if (!j.is_object() || !j.contains("match") || j.value("aggregate", false)) return std::nullopt;
    try {
        MatchResult r;
        r.match = j.at("match").get<int>();
        r.seed = j.at("seed").get<std::uint64_t>();
        r.player = j.value("player", -1);
        r.arena = j.at("arena").get<int>();
        r.duration = j.at("duration").get<double>();
        r.matchDuration = j.at("match_duration").get<double>();
        r.winner = j.at("winner").get<std::string>();
        r.winnerSpawn = j.value("winner_spawn", -1);
        r.result = j.at("result").get<std::string>();
        r.playerPlace = j.at("player_place").get<int>();
        r.playerKills = j.at("player_kills").get<int>();
        r.reward = j.at("reward").get<int>();
        // There is no saved key; a non-null level stands for it, and only then must saved_coins be
        // a number.
        r.saved = !j.at("saved_level").is_null();
        if (r.saved) {
            r.savedLevel = j.at("saved_level").get<int>();
            r.savedCoins = j.at("saved_coins").get<int>();
        }
        r.saveError = j.value("save_error", std::string());
        for (const auto& e : j.at("eliminations"))
            r.eliminations.push_back({e.at("t").get<double>(), e.at("killed").get<std::string>(), e.at("attacker").get<std::string>()});
        for (const auto& t : j.at("blasts")) r.blasts.push_back(t.get<double>());
        // A line without an ads block is still accepted and keeps the counts MatchResult starts
        // with.
        if (const auto ads = j.find("ads"); ads != j.end()) {
            r.ads.appOpenShown = ads->value("app_open_shown", 0);
            r.ads.interstitialShown = ads->value("interstitial_shown", 0);
            r.ads.rewardedShown = ads->value("rewarded_shown", 0);
            r.ads.rewardedCompleted = ads->value("rewarded_completed", 0);
            r.ads.paidEvents = ads->value("paid_events", 0);
            r.ads.revenue = ads->value("revenue", 0.0);
        }
        return r;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// Recovers what aggregateLine wrote about the run and its part, leaving the figures themselves
// unread.
std::optional<std::pair<RunDescription, Part>> runFromAggregate(const std::string& line) {
    nlohmann::json j;
    if (std::string why; !engine::json::parseDocument(line, j, why)) return std::nullopt;
    if (!j.is_object() || !j.value("aggregate", false) || !j.contains("run")) return std::nullopt;
    try {
        const nlohmann::json& d = j.at("run");
        RunDescription run;
        run.version = d.at("version").get<std::string>();
        run.seed = d.at("seed").get<std::uint64_t>();
        run.matches = d.at("matches").get<int>();
        run.player = d.at("player").get<std::string>();
        run.progression = d.at("progression").get<int>();
        run.maxSeconds = d.at("max_seconds").get<double>();
        // Null is how the writer puts an empty string, so the field is left empty here.
        if (!d.at("ad_profile").is_null()) run.adProfile = d.at("ad_profile").get<std::string>();
        if (!d.at("save").is_null()) run.save = d.at("save").get<std::string>();
        Part part;
        // A part block that is there must hold both numbers; if one is missing, at() throws and
        // the line is refused.
        if (const auto p = j.find("part"); p != j.end()) {
            part.index = p->at("index").get<int>();
            part.count = p->at("count").get<int>();
        }
        return std::make_pair(run, part);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace simulate
