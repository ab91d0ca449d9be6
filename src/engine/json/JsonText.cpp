/*
 * Wraps the library's parser and printer, so that bad text gives a message instead of an
 * exception.
 */
#include "engine/json/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>

namespace engine::json {

bool parseDocument(std::string_view text, nlohmann::json& out, std::string& error) {
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        // Cuts the tail that quotes the input. Without one, find() returns npos and the message
        // stays whole.
        error.resize(std::min(error.size(), error.find("; last read")));
        return false;
    }
}

std::string printDocument(const nlohmann::json& value, int indent) {
    // The false leaves non-ASCII characters unescaped.
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string printDocument(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace engine::json
