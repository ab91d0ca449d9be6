#pragma once
// Shared by the fuzz targets: quiet logging, and a hard stop when an
// invariant breaks (libFuzzer records the input that did it).

#include "engine/platform/Log.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Warnings about rejected input are the expected case; only errors are shown.
inline void quietLogs() { engine::Log::setConsoleThreshold(engine::LogSeverity::Error); }

inline void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

} // namespace fuzz
