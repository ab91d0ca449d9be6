#pragma once
// The byte-level pieces of the analytics collector protocol: gzip bodies
// (zlib), the Authorization header (base64 of HMAC-SHA256 over the exact
// bytes sent, keyed with the secret key; OpenSSL), and random UUIDs for
// users and sessions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::analytics {

// A gzip member of `data`; none when zlib fails.
std::optional<std::string> Gzip(std::string_view data);
// The inflated bytes of a gzip member; none for anything else or past `maxBytes`.
std::optional<std::string> Gunzip(std::string_view data, std::size_t maxBytes = 16u << 20);

std::string Base64(std::string_view bytes);
// base64(HMAC-SHA256(key, body)).
std::string Authorization(std::string_view secretKey, std::string_view body);

// A version 4 UUID in lower case, from cryptographic randomness.
std::string RandomUuid();

// Hex SHA-256 over the lines, each ended by a line feed: tells whether a
// batch is still made of the same events.
std::string LinesDigest(const std::vector<std::string>& lines);

} // namespace sdk::analytics
