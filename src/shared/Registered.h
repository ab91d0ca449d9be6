#pragma once
// The one object standing behind a seam between the kits (the mediation
// facade behind the shell's ad calls, a kit's settings behind the other's
// reads): a process-wide pointer, not owned, with its reset registered beside
// it. A class takes it as its base:
//     class ConsentDialogue : public Registered<ConsentDialogue, kSharedKit> { … };
// and gets Instance(), Register() and Unregister(). Main thread only.

#include "engine/core/ProcessState.h"

namespace shared {

inline constexpr char kSharedKit[] = "shared";
inline constexpr char kMediationKit[] = "mediation";

template <class T, const char* Kit>
class Registered {
public:
    // Null while nothing is registered: the normal state while the other half is absent.
    static T* Instance() { return slot(); }
    // Not owned; the registered object must unregister before it goes away.
    static void Register(T* object) { slot() = object; }
    // Only the registered object can unregister itself.
    static void Unregister(const T* object) {
        if (slot() == object) slot() = nullptr;
    }

protected:
    Registered() = default;
    ~Registered() = default;

private:
    static T*& slot() {
        static T* registered = nullptr;
        // Put back as a fresh process has it (tests).
        static const engine::ProcessState::Entry reset{Kit, [] { slot() = nullptr; }};
        return registered;
    }
};

} // namespace shared
