/*
 * Converts text to and from percent-encoded form and masks the private parts of addresses before
 * they are shown. Encoding and decoding work one byte at a time, so multi-byte characters pass
 * through as several escapes. The form functions split or join on raw "&" and "=" around the
 * single-value functions, which is why escaping must come before joining and decoding after
 * splitting. The functions share no state.
 */
#include "engine/net/UrlEscape.h"

#include <algorithm>

namespace engine {
namespace {

// Explicit ASCII ranges keep the result independent of the locale, unlike isalnum.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string escapeUrlComponent(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Without the cast, a byte above 127 could be negative where char is signed, and the shift
        // below would index outside the digits.
        auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Tests the output, not the field: even an empty name and value leave "=", so later pairs
        // still get their separator.
        if (!out.empty()) out += '&';
        out += escapeUrlComponent(name);
        out += '=';
        out += escapeUrlComponent(value);
    }
    return out;
}

std::optional<std::string> unescapeUrlComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Two digits must follow the "%": "%41" passes at i = 0 because 2 < 3, while "%4"
            // fails.
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hexValue(text[i + 1]);
            int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += char(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string decodePathEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        // A broken escape gives up only its "%", and scanning resumes at the next character, so
        // "%%41" becomes "%A".
        out += text[i];
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    while (!text.empty()) {
        std::size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) continue;
        // Only the first "=" splits, so "a=b=c" gives the value "b=c"; a pair without one gets an
        // empty value.
        std::size_t eq = pair.find('=');
        auto name = unescapeUrlComponent(pair.substr(0, eq));
        auto value = unescapeUrlComponent(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (name && value) out.emplace_back(std::move(*name), std::move(*value));
    }
    return out;
}

std::string withoutUserInfo(std::string_view url) {
    std::string shown(url);
    const std::size_t scheme = shown.find("://");
    if (scheme == std::string::npos || shown.find_first_of("/?#") < scheme) return shown; // no address
    const std::size_t hostStart = scheme + 3;
    const std::size_t hostEnd = std::min(shown.find_first_of("/?#", hostStart), shown.size());
    const std::size_t at = hostEnd > hostStart ? shown.rfind('@', hostEnd - 1) : std::string::npos;
    if (at != std::string::npos && at >= hostStart) shown.replace(hostStart, at - hostStart, "***");
    return shown;
}

std::string urlForLog(std::string_view url) { return withoutUserInfo(url.substr(0, url.find_first_of("?#"))); }

} // namespace engine
