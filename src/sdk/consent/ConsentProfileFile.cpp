/*
 * Turns JSON into a ConsentProfile, taken from a named preset or from a file. Both ways end in
 * fromDocument, which starts from a default profile and lays the given fields over it. The read
 * helpers share one contract: an absent key succeeds and leaves the output alone, a bad value
 * fails with the error set. The first failure ends the reading, so a caller gets a whole profile
 * or none.
 */
#include "sdk/consent/ConsentProfileFile.h"

#include "engine/json/JsonText.h"

#include "engine/platform/Files.h"
#include "engine/resources/Resources.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>

namespace sdk::consent {
namespace {

constexpr std::uintmax_t kMaxProfileBytes = 64u << 10;

using Json = nlohmann::json;

constexpr double kMaxSeconds = 3600;
constexpr const char* kPresets = "sdk/consent-profiles";

bool readSeconds(const Json& doc, const char* key, double& out, std::string& error) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    // The type test must come first, as get<double>() throws on a value that is not a number.
    // Whole numbers pass too, both limits are allowed, and an explicit null is refused because the
    // key is present.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0 ||
        it->get<double>() > kMaxSeconds) {
        error = std::string(key) + " must be a number of seconds from 0 to 3600";
        return false;
    }
    out = it->get<double>();
    return true;
}

bool readFlag(const Json& doc, const char* key, bool& out, std::string& error) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_boolean()) {
        error = std::string(key) + " must be true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool readIds(const Json& doc, const char* key, int max, std::set<int>& out, std::string& error) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    // Ids gather in a local set, so a bad entry halfway leaves the default untouched. A valid list
    // replaces the default instead of adding to it: [] gives an empty set, and [7, 7] gives {7}.
    std::set<int> ids;
    bool ok = it->is_array();
    for (std::size_t i = 0; ok && i < it->size(); ++i) {
        const Json& v = (*it)[i];
        // The range is checked at 64 bits before narrowing to int, so 4294967297 is refused and
        // does not turn into 1. A number written as 7.0 is not an integer here and fails.
        ok = v.is_number_integer() && v.get<std::int64_t>() >= 1 && v.get<std::int64_t>() <= max;
        if (ok) ids.insert(int(v.get<std::int64_t>()));
    }
    if (!ok) {
        error = std::string(key) + " must be a list of numbers from 1 to " + std::to_string(max);
        return false;
    }
    out = std::move(ids);
    return true;
}

bool readText(const Json& doc, const char* key, std::string& out, std::string& error) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    // The limit counts bytes, so text with accented letters reaches it in fewer than 256
    // characters.
    if (!it->is_string() || it->get_ref<const std::string&>().size() > 256) {
        error = std::string(key) + " must be a text of at most 256 bytes";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

std::optional<ConsentProfile> fromDocument(const Json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = "a consent profile is a JSON object";
        return std::nullopt;
    }
    ConsentProfile p;
    // The country starts as the default so that an absent field still passes the letter check
    // below. An empty answer stands for an absent one and keeps the default answer.
    std::string answer, country = p.PublisherCC;
    // The chain stops at the first failure, so the error names the first bad field in this order,
    // not in the document's order. Keys not listed here are ignored.
    const bool ok = readFlag(doc, "inConsentArea", p.InConsentArea, error) &&
                    readFlag(doc, "inUsPrivacyArea", p.InUsPrivacyArea, error) &&
                    readSeconds(doc, "loadSeconds", p.LoadSeconds, error) &&
                    readFlag(doc, "failToLoad", p.FailToLoad, error) &&
                    readText(doc, "failureMessage", p.FailureMessage, error) &&
                    readSeconds(doc, "showSeconds", p.ShowSeconds, error) &&
                    readFlag(doc, "interactive", p.Interactive, error) &&
                    readText(doc, "answer", answer, error) &&
                    readSeconds(doc, "answerSeconds", p.AnswerSeconds, error) &&
                    readIds(doc, "customPurposes", 24, p.CustomPurposes, error) &&
                    readIds(doc, "customVendors", 0xFFFF, p.CustomVendors, error) &&
                    readText(doc, "publisherCC", country, error);
    if (!ok) return std::nullopt;
    if (!answer.empty() && !ParseConsentAnswer(answer, p.Answer)) {
        error = "answer must be accept, reject, some or none";
        return std::nullopt;
    }
    // The length is tested first, which keeps both index reads in bounds. "IE" passes; "ie" and
    // "IRL" do not.
    if (country.size() != 2 || country[0] < 'A' || country[0] > 'Z' || country[1] < 'A' || country[1] > 'Z') {
        error = "publisherCC must be two capital letters";
        return std::nullopt;
    }
    p.PublisherCC = country;
    return p;
}

} // namespace

std::optional<ConsentProfile> ParseConsentProfile(std::string_view json, std::string& error) {
    Json doc;
    if (std::string why; !engine::json::parseDocument(json, doc, why)) {
        error = "not JSON we read: " + why;
        return std::nullopt;
    }
    return fromDocument(doc, error);
}

std::optional<ConsentProfile> LoadConsentProfile(std::string_view nameOrPath, std::string& error) {
    if (const std::optional<std::string> presets = engine::Resources::loadText(kPresets)) {
        Json doc;
        std::string why;
        // The key is checked before doc["presets"] because indexing a non-const object would add
        // an absent key. Presets that cannot be read raise no error; the name is then tried as a
        // path.
        if (engine::json::parseDocument(*presets, doc, why) && doc.is_object() && doc.contains("presets") && doc["presets"].is_object()) {
            const Json& all = doc["presets"];
            // A preset wins over a file of the same name, and a preset with a bad field fails here
            // without trying the file.
            if (auto it = all.find(std::string(nameOrPath)); it != all.end()) {
                std::optional<ConsentProfile> p = fromDocument(*it, error);
                if (!p) error = "preset '" + std::string(nameOrPath) + "': " + error;
                return p;
            }
        }
    }
    const std::filesystem::path file(nameOrPath);
    // A profile is a few hundred bytes; a FIFO or device named here must not block or fill memory.
    const engine::FileRead read =
        nameOrPath.empty() ? engine::FileRead{} : engine::Files::readRegular(file, kMaxProfileBytes);
    if (!read.ok()) {
        // A file that does not exist gets the plain message; other read failures add their reason
        // in brackets.
        error = "'" + std::string(nameOrPath) + "' is neither a consent preset nor a readable file" +
                (read.missing() ? std::string() : " (" + read.reason + ")");
        return std::nullopt;
    }
    std::optional<ConsentProfile> p = ParseConsentProfile(read.text, error);
    if (!p) error = file.string() + ": " + error;
    return p;
}

} // namespace sdk::consent
