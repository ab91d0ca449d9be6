/*
 * Keeps a process-wide list of reset functions tagged by kit, and runs those of one kit or the
 * whole list.
 */
#include "engine/core/ProcessState.h"

#include <algorithm>

namespace engine {
namespace {

struct Registered {
    const char* kit;
    ProcessState::Reset reset;
};

// Built on first use: entries register from other files' static initialisers.
std::vector<Registered>& registry() {
    static std::vector<Registered> entries;
    return entries;
}

} // namespace

// Stores the pointer, not the text, so the tag must last as long as the program, as a string
// literal does.
ProcessState::Entry::Entry(const char* kit, Reset reset) { registry().push_back({kit, reset}); }

int ProcessState::reset(std::string_view kit) {
    int n = 0;
    for (const Registered& e : registry()) {
        // Compares characters, not addresses, so equal tags from different files match.
        if (kit == e.kit) {
            e.reset();
            ++n;
        }
    }
    return n;
}

int ProcessState::resetAll() {
    for (const Registered& e : registry()) e.reset();
    return static_cast<int>(registry().size());
}

std::vector<std::string> ProcessState::kits() {
    std::vector<std::string> out;
    for (const Registered& e : registry()) {
        if (std::find(out.begin(), out.end(), e.kit) == out.end()) out.emplace_back(e.kit);
    }
    return out;
}

} // namespace engine
