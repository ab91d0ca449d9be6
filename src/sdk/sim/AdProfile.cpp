/*
 * Builds an ad profile from JSON, taken from the preset resource, a file on disk or a string.
 * Parsing starts from the defaults in the profile structs, and each section overwrites just the
 * settings it names, so general sections must be applied before specific ones. The helpers report
 * a bad value by throwing an error that starts with its JSON path. The public functions catch it
 * and return nothing, with the message in `error` if the caller gave one, so a half-applied
 * profile is not handed out.
 */
#include "sdk/sim/AdProfile.h"

#include "engine/json/JsonText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/platform/Files.h"
#include "engine/resources/Resources.h"

namespace sdk::sim {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kPresetFile = "sdk/ad-profiles.json";

// A profile error carries the JSON path of the bad value.
struct ProfileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn lets choice() and scripted() end on a call to it without a return value.
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw ProfileError(where + ": " + what); }

// Both bounds are allowed values. The finite check comes first because NaN compares false with
// either bound and would pass the range tests.
double number(const Json& v, const std::string& where, double min, double max) {
    if (!v.is_number()) fail(where, "expected a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < min || d > max)
        fail(where, "expected a number from " + std::to_string(min) + " to " + std::to_string(max));
    return d;
}

bool boolean(const Json& v, const std::string& where) {
    if (!v.is_boolean()) fail(where, "expected true or false");
    return v.get<bool>();
}

std::string text(const Json& v, const std::string& where) {
    if (!v.is_string()) fail(where, "expected a string");
    return v.get<std::string>();
}

// The match is exact, including case. The table is taken by reference so that its length is
// deduced, and on a mismatch its names make up the message, such as "expected one of before-close,
// after-close".
template <class Enum, std::size_t N>
Enum choice(const Json& v, const std::string& where, const std::pair<const char*, Enum> (&names)[N]) {
    const std::string s = text(v, where);
    for (const auto& [name, value] : names) {
        if (s == name) return value;
    }
    std::string list;
    for (const auto& [name, value] : names) list += (list.empty() ? "" : ", ") + std::string(name);
    fail(where, "expected one of " + list);
}

const std::pair<const char*, ThreadMode> kThreads[] = {
    {"as-requested", ThreadMode::AsRequested}, {"main", ThreadMode::Main}, {"worker", ThreadMode::Worker}};
const std::pair<const char*, RewardOrder> kRewardOrders[] = {
    {"before-close", RewardOrder::BeforeClose}, {"after-close", RewardOrder::AfterClose}};
const std::pair<const char*, RewardedWatch> kWatches[] = {
    {"watch-to-end", RewardedWatch::WatchToEnd}, {"close-early", RewardedWatch::CloseEarly}, {"click", RewardedWatch::Click}};
// LoadOutcome::Error has no name here because it needs a code; scripted() reads it from its own
// "error:" form.
const std::pair<const char*, LoadOutcome> kOutcomes[] = {{"fill", LoadOutcome::Fill},
                                                         {"nofill", LoadOutcome::NoFill},
                                                         {"network-error", LoadOutcome::NetworkError},
                                                         {"timeout", LoadOutcome::Timeout},
                                                         {"null-null", LoadOutcome::NullNull}};

constexpr double kLong = 1e7; // seconds: no profile needs longer

void requireObject(const Json& v, const std::string& where) {
    if (!v.is_object()) fail(where, "expected an object");
}

// Reads one scripted load: either a name from kOutcomes or "error:" followed by an integer.
ScriptedLoad scripted(const Json& v, const std::string& where) {
    const std::string s = text(v, where);
    if (s.rfind("error:", 0) == 0) {
        try {
            std::size_t used = 0;
            const int code = std::stoi(s.substr(6), &used);
            // The whole rest must be digits of the number. "error:3" leaves "3", stoi uses 1 of 1
            // characters, and the code is 3; "error:3x" uses 1 of 2 and is refused.
            if (used == s.size() - 6) return {LoadOutcome::Error, code};
        } catch (const std::exception&) {
        }
        // Reached by a partial number and by stoi throwing on a missing or too large one. It
        // stands outside the try, since the catch there would swallow this error as well.
        fail(where, "expected \"error:<code>\"");
    }
    return {choice(v, where, kOutcomes), 0};
}

// Can run several times on the same format, as general sections are applied before specific ones;
// a key that is absent keeps the value from the earlier pass.
void applyFormat(FormatProfile& f, const Json& v, const std::string& where) {
    requireObject(v, where);
    for (const auto& [key, value] : v.items()) {
        const std::string at = where + "." + key;
        if (key == "fill") f.fill = number(value, at, 0, 1);
        else if (key == "errorRate") f.errorRate = number(value, at, 0, 1);
        else if (key == "nullNullRate") f.nullNullRate = number(value, at, 0, 1);
        else if (key == "showFailRate") f.showFailRate = number(value, at, 0, 1);
        else if (key == "expirySeconds") f.expirySeconds = number(value, at, 0, kLong);
        else if (key == "latency") {
            if (!value.is_array() || value.size() != 2) fail(at, "expected [min, max] seconds");
            f.latencyMin = number(value[0], at + "[0]", 0, kLong);
            // The minimum just read is the lower bound here, so [2, 1] is refused and the maximum
            // is never below the minimum. [1, 1] is allowed.
            f.latencyMax = number(value[1], at + "[1]", f.latencyMin, kLong);
        } else if (key == "script") {
            if (!value.is_array()) fail(at, "expected a list of outcomes");
            // A later script replaces the earlier one instead of adding to it, so a named format
            // can drop the script of "*" with an empty list.
            f.script.clear();
            for (std::size_t i = 0; i < value.size(); ++i)
                f.script.push_back(scripted(value[i], at + "[" + std::to_string(i) + "]"));
        } else
            fail(at, "unknown setting");
    }
}

// The order holds within one call only. If "all" sets the banner fill to 0.2 and "admob" then sets
// "*" to 0.9, the AdMob banner ends at 0.9 and the ironSource one stays at 0.2.
void applyFormats(NetworkProfile& n, const Json& v, const std::string& where) {
    requireObject(v, where);
    // "*" first, whatever its place in the file, so named formats refine it.
    if (v.contains("*")) {
        for (FormatProfile* f : {&n.appOpen, &n.banner, &n.mrec, &n.interstitial, &n.rewarded})
            applyFormat(*f, v["*"], where + ".*");
    }
    for (const auto& [key, value] : v.items()) {
        const std::string at = where + "." + key;
        if (key == "*") continue;
        if (key == "appOpen") applyFormat(n.appOpen, value, at);
        else if (key == "banner") applyFormat(n.banner, value, at);
        else if (key == "mrec") applyFormat(n.mrec, value, at);
        else if (key == "interstitial") applyFormat(n.interstitial, value, at);
        else if (key == "rewarded") applyFormat(n.rewarded, value, at);
        else fail(at, "unknown format (appOpen, banner, mrec, interstitial, rewarded or *)");
    }
}

// Runs for "all" on both networks, then for a network's own section. The nested objects (reward,
// paid, adInfo) are merged key by key, so giving just an amount keeps the reward type.
void applyNetwork(NetworkProfile& n, const Json& v, const std::string& where) {
    requireObject(v, where);
    for (const auto& [key, value] : v.items()) {
        const std::string at = where + "." + key;
        if (key == "initSeconds") n.initSeconds = number(value, at, 0, kLong);
        else if (key == "initCompletes") n.initCompletes = boolean(value, at);
        else if (key == "thread") n.thread = choice(value, at, kThreads);
        else if (key == "appStateAroundFullScreen") n.appStateAroundFullScreen = boolean(value, at);
        else if (key == "pauseAppOnApple") n.pauseAppOnApple = boolean(value, at);
        else if (key == "timeoutSeconds") n.timeoutSeconds = number(value, at, 0, kLong);
        else if (key == "formats") applyFormats(n, value, at);
        else if (key == "reward") {
            requireObject(value, at);
            if (value.contains("amount")) n.rewardAmount = number(value["amount"], at + ".amount", 0, 1e9);
            if (value.contains("type")) n.rewardType = text(value["type"], at + ".type");
        } else if (key == "paid") {
            requireObject(value, at);
            // The upper limit of 1e15 is below 2^53, so whole micros pass through the double
            // exactly. A fraction is cut off: 1500.7 becomes 1500.
            if (value.contains("micros")) n.paidMicros = (long long)number(value["micros"], at + ".micros", 0, 1e15);
            if (value.contains("currency")) n.paidCurrency = text(value["currency"], at + ".currency");
        } else if (key == "adInfo") {
            requireObject(value, at);
            if (value.contains("network")) n.adNetwork = text(value["network"], at + ".network");
            if (value.contains("encryptedCPM")) n.encryptedCPM = text(value["encryptedCPM"], at + ".encryptedCPM");
            if (value.contains("country")) n.country = text(value["country"], at + ".country");
        } else if (key == "rewardedAutoReload") {
            // The last delay is the one that repeats, so the list must hold at least one. It
            // replaces the default delays as a whole.
            if (!value.is_array() || value.empty()) fail(at, "expected a non-empty list of seconds");
            n.rewardedAutoReload.clear();
            for (std::size_t i = 0; i < value.size(); ++i)
                n.rewardedAutoReload.push_back(number(value[i], at + "[" + std::to_string(i) + "]", 0, kLong));
        } else if (key == "rewardOrder") n.rewardOrder = choice(value, at, kRewardOrders);
        else if (key == "closeCountdown") n.closeCountdown = number(value, at, 0, 3600);
        else if (key == "rewardSeconds") n.rewardSeconds = number(value, at, 0, 3600);
        else fail(at, "unknown setting");
    }
}

// Each time is checked alone, from zero to an hour; nothing here compares one with another.
void applyViewer(ViewerProfile& w, const Json& v, const std::string& where) {
    requireObject(v, where);
    for (const auto& [key, value] : v.items()) {
        const std::string at = where + "." + key;
        if (key == "interstitialCloseAfter") w.interstitialCloseAfter = number(value, at, 0, 3600);
        else if (key == "appOpenCloseAfter") w.appOpenCloseAfter = number(value, at, 0, 3600);
        else if (key == "spotlightCloseAfter") w.spotlightCloseAfter = number(value, at, 0, 3600);
        else if (key == "rewarded") w.rewarded = choice(value, at, kWatches);
        else if (key == "closeEarlyAt") w.closeEarlyAt = number(value, at, 0, 3600);
        else if (key == "rewardAfter") w.rewardAfter = number(value, at, 0, 3600);
        else if (key == "closeAfterReward") w.closeAfterReward = number(value, at, 0, 3600);
        else fail(at, "unknown setting");
    }
}

// The name becomes the profile's name and also the root of each error path, as in
// "slow.admob.timeoutSeconds".
AdProfile fromJson(const Json& v, const std::string& name) {
    requireObject(v, name);
    AdProfile p;
    p.name = name;
    // "all" first, so the networks' own sections refine it.
    if (v.contains("all")) {
        applyNetwork(p.admob, v["all"], name + ".all");
        applyNetwork(p.ironsource, v["all"], name + ".all");
    }
    for (const auto& [key, value] : v.items()) {
        if (key == "all") continue;
        if (key == "admob") applyNetwork(p.admob, value, name + ".admob");
        else if (key == "ironsource") applyNetwork(p.ironsource, value, name + ".ironsource");
        else if (key == "viewer") applyViewer(p.viewer, value, name + ".viewer");
        else fail(name + "." + key, "unknown section (all, admob, ironsource or viewer)");
    }
    return p;
}

// Reads and parses the resource again on each call and returns a copy of the "presets" object. The
// presets themselves are not checked here, so one broken preset does not stop the others from
// loading.
std::optional<Json> presets(std::string* error) {
    const auto textOf = engine::Resources::loadText(kPresetFile);
    if (!textOf) {
        if (error) *error = std::string("the preset file ") + kPresetFile + " is missing from the resources";
        return std::nullopt;
    }
    try {
        Json doc;
        if (std::string why; !engine::json::parseDocument(*textOf, doc, why)) throw ProfileError(why);
        // The order matters: contains() is false for anything but an object, and indexing a
        // missing key on this non-const document would add it.
        if (!doc.is_object() || !doc.contains("presets") || !doc["presets"].is_object())
            throw ProfileError("expected an object with \"presets\"");
        return doc["presets"];
    } catch (const std::exception& e) {
        if (error) *error = std::string(kPresetFile) + ": " + e.what();
        return std::nullopt;
    }
}

} // namespace

// The ordered JSON type keeps the file's order. An unreadable preset file gives an empty list, and
// a name is listed even if its preset would fail to load.
std::vector<std::string> presetNames() {
    std::vector<std::string> names;
    if (auto all = presets(nullptr)) {
        for (const auto& [key, value] : all->items()) names.push_back(key);
    }
    return names;
}

std::optional<AdProfile> parseAdProfile(const std::string& json, const std::string& name, std::string* error) {
    try {
        Json doc;
        if (std::string why; !engine::json::parseDocument(json, doc, why)) throw ProfileError(why);
        // `doc` passes as a const reference, so the lookups inside must be guarded by contains();
        // const indexing does not add a missing key.
        return fromJson(doc, name);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::optional<AdProfile> loadAdProfile(const std::string& nameOrPath, std::string* error) {
    std::string presetError;
    // Presets win over files: a file with a preset's name is reached only by a different spelling
    // of its path, such as "./fill". A broken preset is reported at once instead of trying the
    // file.
    if (auto all = presets(&presetError); all && all->contains(nameOrPath)) {
        try {
            return fromJson((*all)[nameOrPath], nameOrPath);
        } catch (const std::exception& e) {
            if (error) *error = std::string(kPresetFile) + ": " + e.what();
            return std::nullopt;
        }
    }
    std::error_code ec;
    // The error_code overload makes a bad path count as "not a file" instead of throwing.
    // Directories are refused here too.
    if (!std::filesystem::is_regular_file(nameOrPath, ec)) {
        if (error) {
            // Lists the known presets to help with a mistyped name. When there are none to list,
            // the reason the preset file failed takes their place.
            std::string known;
            for (const auto& n : presetNames()) known += (known.empty() ? "" : ", ") + n;
            *error = "'" + nameOrPath + "' is neither an ad profile preset (" + (known.empty() ? presetError : known) +
                     ") nor a profile file";
        }
        return std::nullopt;
    }
    // A profile is a few kilobytes.
    const auto contents = engine::Files::readAllText(nameOrPath, 1u << 20);
    if (!contents) {
        if (error) *error = "the profile file '" + nameOrPath + "' couldn't be read";
        return std::nullopt;
    }
    std::string why;
    // The profile is named after the file without folder or extension: "profiles/slow.json" gives
    // "slow".
    auto profile = parseAdProfile(*contents, std::filesystem::path(nameOrPath).stem().string(), &why);
    if (!profile && error) *error = "the profile file '" + nameOrPath + "' is not a valid ad profile: " + why;
    return profile;
}

} // namespace sdk::sim
