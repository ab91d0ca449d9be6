/*
 * Holds typed preferences in one in-memory map and mirrors them to a JSON file. Each public call
 * that touches the store locks it, makes sure it matches the current data folder, and then reads
 * or changes the map; changes only mark it dirty until a save writes the whole file. Loading
 * either accepts a file completely or moves it aside and starts empty. If the move fails, the
 * store still works in memory but saving is blocked until the next load.
 */
#include "engine/platform/Preferences.h"

#include "engine/json/JsonFloat.h"
#include "engine/json/JsonText.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

namespace engine {
namespace fs = std::filesystem;

namespace {

// File layout: {"int": {key: n}, "float": {key: x}, "string": {key: "s"}}.
// Grouping by type keeps each value's type without a wrapper per key.
using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;
// The position matters: parseFile tests the index, so 0 must stay int, 1 float and 2 string.
constexpr const char* kBucketNames[] = {"int", "float", "string"};

// Far above any real preferences file; a larger one is damaged, not read.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

struct Store {
    std::mutex mutex;
    Values values;
    bool loaded = false;
    bool dirty = false;
    fs::path loadedFrom;
    // A damaged file that could not be moved aside is never written over.
    bool blocked = false;
    bool blockedReported = false;
};

Store& store() {
    static Store s;
    return s;
}

bool fitsInt(const nlohmann::json& v) {
    constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Unsigned values are compared before any signed conversion, because 18446744073709551615 read
    // as a signed 64-bit number would become -1 and pass. 2147483648 is refused here, one above
    // the largest 32-bit int.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::uint64_t(hi);
    return v.is_number_integer() && v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi;
}

// Empty on success; otherwise why the text is not a preferences file.
std::string parseFile(const std::string& text, Values& out) {
    nlohmann::json doc;
    if (std::string error; !json::parseDocument(text, doc, error)) return "not JSON: " + error;
    if (!doc.is_object()) return "the top level is not an object";
    for (std::size_t type = 0; type < std::size(kBucketNames); ++type) {
        auto bucket = doc.find(kBucketNames[type]);
        if (bucket == doc.end()) continue;
        if (!bucket->is_object()) return std::string("\"") + kBucketNames[type] + "\" is not an object";
        for (auto it = bucket->begin(); it != bucket->end(); ++it) {
            const nlohmann::json& v = *it;
            Value value;
            // A value must fit its bucket exactly: 1.5 or "3" under "int" rejects the whole file
            // instead of being rounded or converted.
            if (type == 0 && fitsInt(v)) {
                value = int(v.get<std::int64_t>());
            } else if (float f = 0; type == 1 && v.is_number() && std::isfinite(v.get<double>()) &&
                                    json::toFloat(v.get<double>(), f)) {
                value = f;
            } else if (type == 2 && v.is_string()) {
                value = v.get<std::string>();
            } else {
                return "the value of \"" + it.key() + "\" is not a valid " + kBucketNames[type];
            }
            // All buckets share one map, so a key found under both "int" and "float" is a
            // duplicate and makes the file invalid.
            if (!out.emplace(it.key(), std::move(value)).second) return "\"" + it.key() + "\" appears twice";
        }
    }
    return {};
}

std::string renderFile(const Values& values) {
    // The three buckets are written even when empty, so the layout stays the same.
    nlohmann::json doc = {{"int", nlohmann::json::object()},
                          {"float", nlohmann::json::object()},
                          {"string", nlohmann::json::object()}};
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) doc["int"][key] = *i;
        else if (const float* f = std::get_if<float>(&value)) doc["float"][key] = json::roundTripDouble(*f);
        else doc["string"][key] = std::get<std::string>(value);
    }
    return json::printDocument(doc, 4) + "\n";
}

// The caller must hold the store's mutex. The state is reset before reading, so every failure path
// leaves an empty store that counts as loaded, and later calls do not read the bad file again.
void load(Store& s, const fs::path& file) {
    s.values.clear();
    s.loaded = true;
    s.dirty = false;
    s.blocked = false;
    s.blockedReported = false;
    s.loadedFrom = file;
    Files::sweepTemporaryFiles(file);
    FileRead read = Files::readRegular(file, kMaxFileBytes, file.parent_path());
    if (read.missing()) return; // a first launch
    // Parsing fills a local map, so entries read before an error never reach the store.
    Values values;
    std::string problem = read.ok() ? parseFile(read.text, values) : read.reason;
    if (problem.empty()) {
        s.values = std::move(values);
        return;
    }
    if (std::optional<fs::path> aside = Files::keepAside(file, ".damaged")) {
        Log::warning("Preferences: '" + file.string() + "' is damaged (" + problem + "); it was kept as '" +
                     aside->string() + "' and the preferences start empty");
    } else {
        s.blocked = true;
        Log::error("Preferences: '" + file.string() + "' is damaged (" + problem +
                   ") and couldn't be moved aside; it is left as it is, and changed preferences are not saved over it");
    }
}

// Called with the mutex held, before any use of the values. The path is worked out on each call,
// which is how a changed data folder is noticed; unsaved changes belong to the old file and are
// not carried over.
void ensureLoaded(Store& s) {
    fs::path file = Preferences::filePath();
    if (s.loaded && file == s.loadedFrom) return;
    if (s.loaded && s.dirty) {
        Log::warning("Preferences: the data folder changed; unsaved changes for '" + s.loadedFrom.string() +
                     "' are dropped");
    }
    load(s, file);
}

template <class T>
T get(std::string_view key, T defaultValue) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    // Null when the key holds another type, so asking for a float where an int is stored gives the
    // default.
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : defaultValue;
}

void set(std::string_view key, Value value) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), std::move(value));
    } else if (it->second == value) {
        return;
    } else {
        it->second = std::move(value);
    }
    s.dirty = true;
}

} // namespace

int Preferences::getInt(std::string_view key, int defaultValue) { return get<int>(key, defaultValue); }
float Preferences::getFloat(std::string_view key, float defaultValue) { return get<float>(key, defaultValue); }
std::string Preferences::getString(std::string_view key, std::string_view defaultValue) {
    return get<std::string>(key, std::string(defaultValue));
}

void Preferences::setInt(std::string_view key, int value) { set(key, value); }

void Preferences::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::warning("Preferences: refusing to store a non-finite value for '" + std::string(key) + "'");
        return;
    }
    set(key, value);
}

void Preferences::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

bool Preferences::hasKey(std::string_view key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    return s.values.find(key) != s.values.end();
}

void Preferences::deleteKey(std::string_view key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void Preferences::deleteAll() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    // Clearing an empty store changes nothing, so it does not cause a write.
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

bool Preferences::save() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    // This comes before the blocked check, so a save with nothing to write succeeds even when the
    // damaged file is still in place.
    if (!s.dirty) return true;
    if (s.blocked) {
        // The flag is set as it is tested, so repeated saves log this once per load while each
        // still returns false.
        if (!std::exchange(s.blockedReported, true)) {
            Log::error("Preferences: not saving over the damaged '" + s.loadedFrom.string() + "'");
        }
        return false;
    }
    // writeAllText needs the folder to exist, and on a first launch it may not.
    if (!Folders::create(s.loadedFrom.parent_path())) return false;
    if (!Files::writeAllText(s.loadedFrom, renderFile(s.values))) return false;
    // Cleared only after the write succeeded, so a failed save can simply be tried again.
    s.dirty = false;
    return true;
}

bool Preferences::isDirty() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    return s.dirty;
}

void Preferences::reload() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    // Loads even when the path is unchanged, unlike ensureLoaded. This also lifts a block and
    // tries again to move a damaged file aside.
    load(s, filePath());
}

fs::path Preferences::filePath() { return DataFolder::file("preferences.json"); }

} // namespace engine
