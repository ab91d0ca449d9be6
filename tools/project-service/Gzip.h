#pragma once
// Inflating gzip bodies the collector receives, with a cap on what they may
// grow to (a small body can inflate to gigabytes).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace project_service {

enum class GunzipError { None, NotGzip, TooLarge };

// The inflated bytes of one complete gzip stream; empty with `error` set when
// the data is not that or inflates past `maxBytes`.
std::optional<std::string> gunzip(std::string_view data, std::size_t maxBytes, GunzipError& error);

} // namespace project_service
