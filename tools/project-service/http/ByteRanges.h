#pragma once
// Byte ranges of a body held in memory (videos). A client may ask for a few
// parts; overlapping and adjacent ones are merged, so an answer never holds
// a byte twice and never much more than the body, and a request for more
// than kMaxRanges parts is refused (416) rather than served.

#include "project-service/http/HttpMessage.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace project_service::http {

inline constexpr std::size_t kMaxRanges = 8;

struct ByteRange {
    std::size_t first = 0;
    std::size_t last = 0; // inclusive
};

struct RangeRequest {
    enum class Kind { Whole, Parts, Unsatisfiable } kind = Kind::Whole;
    std::vector<ByteRange> parts; // sorted, merged, within the body
};

// What a Range header asks of a body of `size` bytes. A unit other than
// bytes is ignored (the whole body), as HTTP asks; a malformed list or more
// than kMaxRanges parts is unsatisfiable.
RangeRequest parseRanges(std::string_view header, std::size_t size);

// The answer for `body` (of this type) to a request that may carry Range:
// 200 whole, 206 with one part or multipart/byteranges, or 416.
void answerWithRanges(const Request& req, Response& res, const std::string& body, const std::string& contentType);

} // namespace project_service::http
