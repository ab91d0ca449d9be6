#pragma once
// Process-wide state of the kits (instances created on first use, settings
// loaded once, shared project state) and its reset, so a test can put the
// process back as a fresh one has it.
//
// Each piece of such state registers its reset beside its own definition,
// tagged with its kit:
//     const engine::ProcessState::Entry resetsSaveData{"shell", [] { SaveData::Instance.reset(); }};
// so whatever is linked into a program is covered, and nothing else lists its
// fields. Resets must not depend on one another; they run in no set order.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ProcessState {
public:
    using Reset = void (*)();

    // Registers at static initialisation, for the life of the program.
    struct Entry {
        Entry(const char* kit, Reset reset);
    };

    // Every registered piece of one kit ("shared", "shell", "mediation", …);
    // the number of resets run.
    static int reset(std::string_view kit);
    // Every kit's.
    static int resetAll();
    // The kits with state registered, in registration order, each once.
    static std::vector<std::string> kits();
};

} // namespace engine
