#pragma once
// Percent-encoding for query strings and form bodies. Everything but the
// unreserved characters (letters, digits, "-._~") is escaped, spaces as %20,
// so any decoder (form or query, "+" aware or not) reads the value back intact.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

std::string escapeUrlComponent(std::string_view text);
// "a=1&b=2", each name and value escaped.
std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

// Decodes %XX and, as forms do, "+" as a space; empty on a broken escape.
std::optional<std::string> unescapeUrlComponent(std::string_view text);
// Decodes %XX as a path is decoded: "+" stays, a broken escape stays as written.
std::string decodePathEscapes(std::string_view text);
// Splits "a=1&b=2" into decoded pairs; a broken pair is skipped.
std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view text);

// The address with "***" for a user name and password before its host.
std::string withoutUserInfo(std::string_view url);
// The address as a log line shows it: withoutUserInfo, and without its query
// or fragment, which may carry something its owner would rather not see there.
std::string urlForLog(std::string_view url);

} // namespace engine
