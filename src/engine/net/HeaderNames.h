#pragma once
// Header checks and look-ups shared by the client and its transports.

#include <string>
#include <string_view>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

// A token as HTTP defines it (letters, digits and !#$%&'*+-.^_`|~).
bool isHttpToken(std::string_view text);
// No CR, LF or NUL: a value that cannot start another header line.
bool isSafeHeaderValue(std::string_view value);
bool headerNameEquals(std::string_view a, std::string_view b);
std::string findHeader(const std::vector<HttpHeader>& headers, std::string_view name);
bool hasHeader(const std::vector<HttpHeader>& headers, std::string_view name);

} // namespace engine
