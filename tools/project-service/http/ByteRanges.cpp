#include "project-service/http/ByteRanges.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <random>

namespace project_service::http {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<std::size_t> number(std::string_view s) {
    std::size_t v = 0;
    if (s.empty()) return std::nullopt;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// One "first-last", "first-" or "-suffix" item; nullopt when malformed,
// an empty range (first > last) when it lies past the body.
std::optional<ByteRange> parseItem(std::string_view item, std::size_t size) {
    const auto dash = item.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view a = trim(item.substr(0, dash));
    const std::string_view b = trim(item.substr(dash + 1));
    constexpr ByteRange kNothing{1, 0};
    if (a.empty()) {
        const auto suffix = number(b);
        if (!suffix) return std::nullopt;
        if (*suffix == 0 || size == 0) return kNothing;
        return ByteRange{size - std::min(*suffix, size), size - 1};
    }
    const auto first = number(a);
    if (!first) return std::nullopt;
    std::optional<std::size_t> last = b.empty() ? std::optional<std::size_t>(SIZE_MAX) : number(b);
    if (!last || *last < *first) return std::nullopt;
    if (*first >= size) return kNothing;
    return ByteRange{*first, std::min(*last, size - 1)};
}

std::string contentRange(const ByteRange& r, std::size_t size) {
    return "bytes " + std::to_string(r.first) + "-" + std::to_string(r.last) + "/" + std::to_string(size);
}

} // namespace

RangeRequest parseRanges(std::string_view header, std::size_t size) {
    RangeRequest out;
    header = trim(header);
    constexpr std::string_view kUnit = "bytes=";
    if (header.size() < kUnit.size() || !equalsIgnoringCase(header.substr(0, kUnit.size()), kUnit)) return out;
    header.remove_prefix(kUnit.size());

    std::vector<ByteRange> wanted;
    std::size_t items = 0;
    while (true) {
        const auto comma = header.find(',');
        const std::string_view item = trim(header.substr(0, comma));
        if (!item.empty()) {
            if (++items > kMaxRanges) return {RangeRequest::Kind::Unsatisfiable, {}};
            const auto range = parseItem(item, size);
            if (!range) return {RangeRequest::Kind::Unsatisfiable, {}};
            if (range->first <= range->last) wanted.push_back(*range);
        }
        if (comma == std::string_view::npos) break;
        header.remove_prefix(comma + 1);
    }
    if (wanted.empty()) return {RangeRequest::Kind::Unsatisfiable, {}};

    std::sort(wanted.begin(), wanted.end(), [](const ByteRange& x, const ByteRange& y) { return x.first < y.first; });
    out.kind = RangeRequest::Kind::Parts;
    for (const ByteRange& r : wanted) {
        if (!out.parts.empty() && r.first <= out.parts.back().last + 1) {
            out.parts.back().last = std::max(out.parts.back().last, r.last);
        } else {
            out.parts.push_back(r);
        }
    }
    return out;
}

void answerWithRanges(const Request& req, Response& res, const std::string& body, const std::string& contentType) {
    res.setHeader("Accept-Ranges", "bytes");
    if (req.headerCount("Range") != 1) {
        res.status = 200;
        res.setContent(body, contentType);
        return;
    }
    const RangeRequest ranges = parseRanges(req.header("Range"), body.size());
    switch (ranges.kind) {
    case RangeRequest::Kind::Whole:
        res.status = 200;
        res.setContent(body, contentType);
        return;
    case RangeRequest::Kind::Unsatisfiable:
        res.status = 416;
        res.setContent("", contentType);
        res.setHeader("Content-Range", "bytes */" + std::to_string(body.size()));
        return;
    case RangeRequest::Kind::Parts: break;
    }
    res.status = 206;
    if (ranges.parts.size() == 1) {
        const ByteRange& r = ranges.parts.front();
        res.setContent(body.substr(r.first, r.last - r.first + 1), contentType);
        res.setHeader("Content-Range", contentRange(r, body.size()));
        return;
    }
    // Random, so no video's bytes hold it by design.
    std::random_device random;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%08x%08x", unsigned(random()), unsigned(random()));
    const std::string boundary = std::string("spintops-") + hex;
    std::string out;
    for (const ByteRange& r : ranges.parts) {
        out += "--" + boundary + "\r\nContent-Type: " + contentType + "\r\nContent-Range: " +
               contentRange(r, body.size()) + "\r\n\r\n";
        out.append(body, r.first, r.last - r.first + 1);
        out += "\r\n";
    }
    out += "--" + boundary + "--\r\n";
    res.setContent(std::move(out), "multipart/byteranges; boundary=" + boundary);
}

} // namespace project_service::http
