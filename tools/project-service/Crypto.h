#pragma once
// The service's checks of secrets: comparisons that take the same time
// wherever the texts differ, and the collector's body signature.

#include <string>
#include <string_view>

namespace project_service {

// Equal texts, compared through their SHA-256 digests so neither the length
// nor the first differing byte shows in the time taken.
bool constantTimeEquals(std::string_view a, std::string_view b);

// Base64 (standard alphabet, padded) of HMAC-SHA256 over `body` under `key`.
std::string hmacSha256Base64(std::string_view key, std::string_view body);

} // namespace project_service
