#pragma once
// Faults the project service can inject, for tests and for trying the game's
// failure paths by hand. Written as "none", "down", "error[:STATUS]",
// "slow[:MILLISECONDS]", "cut", "garbage" or "oversized[:BYTES]".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace project_service {

enum class FaultKind {
    None,
    Down,      // nothing listens: connections are refused
    Error,     // every request answers `status` without being processed
    Slow,      // every answer waits `delayMs` first
    Cut,       // the body stops half-way, short of its Content-Length
    Garbage,   // the body is replaced by bytes that are not what was asked for
    Oversized, // the body is padded to `oversizedBytes`
};

struct FaultProfile {
    FaultKind kind = FaultKind::None;
    int status = 500;
    int delayMs = 3000;
    std::size_t oversizedBytes = 32u << 20;

    // Empty for text that names no profile or carries a bad parameter.
    static std::optional<FaultProfile> parse(std::string_view text);
    // The text form, parameter included ("error:503").
    std::string describe() const;
};

} // namespace project_service
