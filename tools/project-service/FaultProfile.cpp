/*
 * Translates fault profiles between their text form and FaultProfile. Parsing picks the kind by
 * the name before the colon, then lets that kind decide whether a parameter is allowed and in
 * which range.
 */
#include "project-service/FaultProfile.h"

#include <charconv>

namespace project_service {
namespace {

// The whole text must be the number: "503x", "+5" and an empty text fail, as does a value too
// large for T. `out` changes only on success.
template <class T>
bool parseNumber(std::string_view text, T min, T max, T& out) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
    out = value;
    return true;
}

} // namespace

std::optional<FaultProfile> FaultProfile::parse(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    // Keeps "slow" apart from "slow:": the first has no parameter and uses the default delay, the
    // second has an empty one and is refused.
    const std::optional<std::string_view> param =
        colon == std::string_view::npos ? std::nullopt : std::optional(text.substr(colon + 1));

    FaultProfile p;
    if (name == "none") p.kind = FaultKind::None;
    else if (name == "down") p.kind = FaultKind::Down;
    else if (name == "error") p.kind = FaultKind::Error;
    else if (name == "slow") p.kind = FaultKind::Slow;
    else if (name == "cut") p.kind = FaultKind::Cut;
    else if (name == "garbage") p.kind = FaultKind::Garbage;
    else if (name == "oversized") p.kind = FaultKind::Oversized;
    else return std::nullopt;

    if (!param) return p;
    switch (p.kind) {
    case FaultKind::Error:
        if (!parseNumber(*param, 400, 599, p.status)) return std::nullopt;
        return p;
    case FaultKind::Slow:
        if (!parseNumber(*param, 0, 600'000, p.delayMs)) return std::nullopt;
        return p;
    case FaultKind::Oversized:
        // T is spelled out because the literal 1 is an int and would clash with the std::size_t
        // arguments in deduction. The upper limit is 4 GiB.
        if (!parseNumber<std::size_t>(*param, 1, std::size_t(1) << 32, p.oversizedBytes)) return std::nullopt;
        return p;
    default: return std::nullopt; // the other profiles take no parameter
    }
}

// Writes the number even when it is the default, so "slow" comes back as "slow:3000", which parse
// accepts again.
std::string FaultProfile::describe() const {
    switch (kind) {
    case FaultKind::None: return "none";
    case FaultKind::Down: return "down";
    case FaultKind::Error: return "error:" + std::to_string(status);
    case FaultKind::Slow: return "slow:" + std::to_string(delayMs);
    case FaultKind::Cut: return "cut";
    case FaultKind::Garbage: return "garbage";
    case FaultKind::Oversized: return "oversized:" + std::to_string(oversizedBytes);
    }
    return "none";
}

} // namespace project_service
