#pragma once
// Whole JSON documents to and from text. The library's parser and printer
// are heavy to instantiate, so they are compiled once, here; other files
// call these instead of nlohmann::json::parse and dump.
//
// Every text parsed here may come from outside (a server, a file, a
// request), so nesting is limited: the parser itself keeps its own stack,
// but printing, comparing or walking a document recurses once per level,
// and a text nested 100,000 deep would overflow the thread's stack there.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace engine::json {

// Deepest nesting of arrays and objects a document may have; no format we
// read comes near it.
inline constexpr int kMaxDepth = 48;

// False when `text` is not JSON or nests deeper than kMaxDepth, with the
// reason in `error` (minus the offending token, which may be part of a secret).
bool parseDocument(std::string_view text, nlohmann::json& out, std::string& error);
bool parseDocument(std::string_view text, nlohmann::ordered_json& out, std::string& error);

// Compact when `indent` is negative, else indented by that many spaces.
// Strings are written as UTF-8; invalid bytes become U+FFFD.
std::string printDocument(const nlohmann::json& value, int indent = -1);
std::string printDocument(const nlohmann::ordered_json& value, int indent = -1);

} // namespace engine::json
