#pragma once
// Whole JSON documents to and from text. The library's parser and printer
// are heavy to instantiate, so they are compiled once, here; other files
// call these instead of nlohmann::json::parse and dump.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace engine::json {

// False when `text` is not JSON, with the parser's reason in `error` (minus
// the offending token, which may be part of a secret).
bool parseDocument(std::string_view text, nlohmann::json& out, std::string& error);

// Compact when `indent` is negative, else indented by that many spaces.
// Strings are written as UTF-8; invalid bytes become U+FFFD.
std::string printDocument(const nlohmann::json& value, int indent = -1);
std::string printDocument(const nlohmann::ordered_json& value, int indent = -1);

} // namespace engine::json
