/*
 * Turns raw request targets and form bodies into checked values. parseProjectQuery cuts the target
 * at '?', parseFormText splits the rest into decoded pairs, singleValue insists on one value for a
 * key, and the number, platform and text checks follow. The functions keep no state of their own,
 * so worker threads can call them at the same time. A refusal is an empty optional, with the error
 * text set for the caller to send.
 */
#include "project-service/ProjectQuery.h"

#include "project-service/ServiceData.h"

#include <charconv>

namespace project_service {
namespace {

constexpr std::size_t kMaxVersion = 64;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A '%' without two hex digits after it is kept as it stands: "%41" gives "A", while "100%" stays
// "100%". The result can hold any byte, zero and broken UTF-8 included, which is why text values
// go through isCleanText later.
std::string decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::multimap<std::string, std::string> parseFormText(std::string_view text) {
    std::multimap<std::string, std::string> out;
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        // Split before decoding, so an encoded "%26" or "%3D" stays inside its value. Only the
        // first '=' separates: "a=b=c" gives key "a" and value "b=c".
        if (eq == std::string_view::npos) out.emplace(decode(pair), std::string());
        else out.emplace(decode(pair.substr(0, eq)), decode(pair.substr(eq + 1)));
    }
    return out;
}

std::optional<std::string> singleValue(const std::multimap<std::string, std::string>& fields, const std::string& key) {
    if (fields.count(key) != 1) return std::nullopt;
    return fields.find(key)->second;
}

bool isCleanText(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return false;
            ++p;
            continue;
        }
        int extra = 0;
        unsigned int cp = 0;
        if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
        else return false;
        // The whole sequence must fit before p[i] is read. For E2 82 AC, extra is 2, so three
        // bytes must remain; cp then grows from 0x2 to 0x82 to 0x20AC.
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not UTF-8.
        static constexpr unsigned int kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        p += extra + 1;
    }
    return true;
}

std::optional<ProjectQuery> parseProjectQuery(std::string_view target, std::string& error) {
    const std::size_t q = target.find('?');
    const auto fields = parseFormText(q == std::string_view::npos ? std::string_view() : target.substr(q + 1));

    ProjectQuery out;
    const auto pid = singleValue(fields, "pid");
    const auto platform = singleValue(fields, "platform");
    const auto version = singleValue(fields, "version");
    if (!pid || !platform || !version) {
        error = "pid, platform and version are each required once";
        return std::nullopt;
    }
    const auto [end, ec] = std::from_chars(pid->data(), pid->data() + pid->size(), out.pid);
    // from_chars stops at the first non-digit without an error, so the end pointer is checked too:
    // "12x" parses as 12 but is refused. A number too big for int shows up in ec.
    if (pid->empty() || ec != std::errc() || end != pid->data() + pid->size()) {
        error = "pid is not a whole number";
        return std::nullopt;
    }
    const auto p = parsePlatform(*platform);
    if (!p) {
        error = "platform is not one of Google, Apple, Amazon, UDP";
        return std::nullopt;
    }
    out.platform = *p;
    // isCleanText lets tab, CR and LF through, so they are ruled out separately to keep a version
    // on one line.
    if (version->empty() || version->size() > kMaxVersion || !isCleanText(*version) ||
        version->find_first_of("\r\n\t") != std::string::npos) {
        error = "version must be 1 to 64 bytes of printable text";
        return std::nullopt;
    }
    out.version = *version;
    return out;
}

} // namespace project_service
