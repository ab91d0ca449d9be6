/*
 * Parses the text into a JSON tree, then has the record reader convert its elements to Networks
 * values.
 */
#include "shared/NetworkPriority.h"

#include "engine/json/JsonReader.h"
#include "engine/json/JsonText.h"

#include <nlohmann/json.hpp>

namespace shared {

std::optional<std::vector<Networks>> ParseNetworkPriority(std::string_view text) {
    nlohmann::json node;
    std::string error;
    // The parser's error text is dropped; broken syntax and a valid non-array such as {} both end
    // here.
    if (!engine::json::parseDocument(text, node, error) || !node.is_array()) return std::nullopt;
    std::vector<Networks> out;
    engine::json::Reader reader(node, engine::json::ReadMode::Exact);
    if (!engine::json::readValue(reader, out)) return std::nullopt;
    return out;
}

} // namespace shared
