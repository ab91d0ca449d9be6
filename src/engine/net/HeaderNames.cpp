/*
 * Checks header names and values before they are sent and looks headers up by name, ignoring case.
 */
#include "engine/net/HeaderNames.h"

#include <algorithm>
#include <cctype>

namespace engine {

bool isHttpToken(std::string_view text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c)) return true;
        // The view leaves out the literal's closing NUL, so a NUL in the text is rejected.
        return std::string_view("!#$%&'*+-.^_`|~").find(ch) != std::string_view::npos;
    });
}

bool isSafeHeaderValue(std::string_view value) {
    // The length of 3 is given because the literal would otherwise end at its NUL.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool headerNameEquals(std::string_view a, std::string_view b) {
    // Sizes are compared first, since std::equal reads as many characters from `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The first match wins. A missing header and one with an empty value both give an empty string;
// hasHeader() tells them apart.
std::string findHeader(const std::vector<HttpHeader>& headers, std::string_view name) {
    for (const auto& h : headers)
        if (headerNameEquals(h.name, name)) return h.value;
    return {};
}

bool hasHeader(const std::vector<HttpHeader>& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const HttpHeader& h) { return headerNameEquals(h.name, name); });
}

} // namespace engine
