/*
 * Turns a fetched project record into one line of JSON for the log, with secrets masked.
 * MaskedProjectData parses the body, mask rewrites the tree in place, choosing values by
 * isSecretName, and the result is printed compactly.
 */
#include "mediation/demo/ProjectDataLog.h"

#include "engine/json/JsonText.h"
#include "engine/net/UrlEscape.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "shared/SecretText.h"

namespace mediation::demo {
namespace {

// The name is taken by value so it can be lowercased in place. The five words match anywhere, so
// "ApiKey" becomes "apikey" and matches "key", while the two application ids must match whole.
bool isSecretName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* word : {"key", "secret", "signature", "token", "password"})
        if (name.find(word) != std::string::npos) return true;
    return name == "admobappid" || name == "facebookappid";
}

// Recurses through objects and arrays and changes only text; numbers, booleans and nulls match
// neither branch and stay as they are.
void mask(nlohmann::ordered_json& node) {
    if (node.is_object()) {
        for (auto& [name, value] : node.items()) {
            if (value.is_string() && isSecretName(name))
                value = shared::MaskSecret(value.get<std::string>());
            else if (value.is_string())
                value = engine::withoutUserInfo(value.get<std::string>()); // a server's address may carry a login
            else
                mask(value);
        }
    } else if (node.is_array()) {
        for (auto& value : node) {
            if (value.is_string()) value = engine::withoutUserInfo(value.get<std::string>());
            else mask(value);
        }
    }
}

} // namespace

std::string MaskedProjectData(std::string_view body) {
    nlohmann::ordered_json record;
    // Nested too deep counts as no JSON: masking and printing recurse per level.
    if (std::string error; !engine::json::parseDocument(body, record, error))
        return "(" + std::to_string(body.size()) + " bytes that are no JSON)";
    mask(record);
    // The indent of -1 keeps the record on one line. The replace handler swaps invalid UTF-8 for a
    // replacement character, where the default handler would throw.
    return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace mediation::demo
