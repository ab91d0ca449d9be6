#pragma once
// The game's start-up as one ordered sequence:
//   kit settings → shared state → save → consent → project record →
//   mediation start → first screen.
// Each step logs one line as it begins ("Start-up 4/7: consent"), so a
// start-up log reads as the order it ran in.
//
// The shell runs its own steps (kit settings, shared state, save, first
// screen). The consent, project-record and mediation steps belong to kits the
// shell may not see; the game plugs their bodies in, and a step nobody plugged
// completes at once.
//
// A step has two moments: it *proceeds* (the next step may begin) and it
// *completes* (its work is done). Most do both at once. Consent proceeds once
// the player has answered; the project record proceeds at once and completes
// with its first fetch's outcome, its retries going on in the background, so
// it never holds up the first screen; the mediation start proceeds at once and
// starts the networks once the steps it needs have completed (`whenComplete`).

#include <functional>
#include <memory>
#include <string>

#include "shell/core/Scenes.h"

namespace shell {

enum class StartupStep { KitSettings, SharedState, Save, Consent, ProjectRecord, MediationStart, FirstScreen };
inline constexpr int kStartupStepCount = 7;

// "kit settings", "shared state", …: the step's name in the log.
const char* startupStepName(StartupStep step);

namespace detail {
struct StartupState;
}

// What a step's body is handed. Copyable and safe to keep past the body's
// return (that is how a step completes later); once the sequence is gone,
// its operations do nothing.
class StartupStepControl {
public:
    StartupStep step() const { return m_step; }
    // The next step may begin; the work of this one goes on.
    void proceed() const;
    // This step's work is done (and the next step may begin, if it could not yet).
    void complete() const;
    // Runs `then` once `other` has completed: at once when it already has.
    void whenComplete(StartupStep other, std::function<void()> then) const;

private:
    friend struct detail::StartupState;
    StartupStepControl(std::weak_ptr<detail::StartupState> state, StartupStep step) : m_state(std::move(state)), m_step(step) {}
    std::weak_ptr<detail::StartupState> m_state;
    StartupStep m_step;
};

class StartupSequence {
public:
    using Body = std::function<void(const StartupStepControl&)>;

    StartupSequence();
    ~StartupSequence();
    StartupSequence(const StartupSequence&) = delete;
    StartupSequence& operator=(const StartupSequence&) = delete;

    // The body of a step the game provides: Consent, ProjectRecord or
    // MediationStart. A later plug replaces an earlier one; the shell's own
    // steps are not pluggable (refused with an error).
    bool plug(StartupStep step, Body body);
    // The scene the last step loads (the splash screen unless set); by name
    // for tools and benchmarks that bring scenes of their own.
    void setFirstScreen(Scenes scene);
    void setFirstScreen(std::string sceneName);

    // Begins the first step; the others follow as each proceeds. A body that
    // throws is logged and counts as completed, so the game still starts.
    void run();

    bool hasBegun(StartupStep step) const;
    bool isComplete(StartupStep step) const;
    // Every step has begun: the first screen is loading.
    bool reachedFirstScreen() const;
    // Runs `then` once `step` has completed: at once when it already has.
    void whenComplete(StartupStep step, std::function<void()> then);

private:
    std::shared_ptr<detail::StartupState> m_state;
};

} // namespace shell
