/*
 * Runs the start-up steps one after another in enum order, each in a slot whose index is the
 * step's enum value. A step's body gets a control that leads back to the shared state; proceeding
 * there lets the pump begin the next step, while completing runs the step's listeners and then
 * proceeds as well. Steps without a body complete at once. Bodies have to be plugged before their
 * step begins, and the sequence runs once.
 */
#include "shell/startup/StartupSequence.h"

#include <array>
#include <exception>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "shell/core/GameManager.h"
#include "shell/settings/PFMSettings.h"

namespace shell {

const char* startupStepName(StartupStep step) {
    switch (step) {
    case StartupStep::KitSettings: return "kit settings";
    case StartupStep::SharedState: return "shared state";
    case StartupStep::Save: return "save";
    case StartupStep::Consent: return "consent";
    case StartupStep::ProjectRecord: return "project record";
    case StartupStep::MediationStart: return "mediation start";
    case StartupStep::FirstScreen: return "first screen";
    }
    // Reached only by a value outside the enumeration; leaving out a default case lets the
    // compiler warn when a new step has no name.
    return "";
}

namespace {

bool isPluggable(StartupStep step) {
    return step == StartupStep::Consent || step == StartupStep::ProjectRecord || step == StartupStep::MediationStart;
}

// Slots and the step count rely on the enum running from 0 without gaps: KitSettings is slot 0 and
// FirstScreen slot 6.
int indexOf(StartupStep step) { return static_cast<int>(step); }

} // namespace

namespace detail {

// Owned by the sequence through a shared pointer, with controls holding only weak ones, so a
// control kept by a late callback does not keep the state alive.
struct StartupState : std::enable_shared_from_this<StartupState> {
    struct Slot {
        StartupSequence::Body body;
        bool begun = false;
        bool proceeded = false;
        bool completed = false;
        std::vector<std::function<void()>> onComplete;
    };
    std::array<Slot, kStartupStepCount> slots;
    std::string firstScreen = sceneName(Scenes::SplashScreen);
    bool started = false;
    // Index of the next step to begin. It is raised before the body runs, so while Consent (3) is
    // running it is already 4 and the pump waits on slot 3.
    int next = 0;
    bool pumping = false;

    // Begins every step whose predecessor has proceeded, in order, without
    // nesting: a body that proceeds at once returns before the next begins.
    void pump() {
        // A body that proceeds while it runs arrives here again; the call returns and the outer
        // loop picks up the new flag. When a step proceeds later, say after a dialog, no loop is
        // running and this call starts one on the caller's stack.
        if (pumping) return;
        pumping = true;
        while (next < kStartupStepCount && (next == 0 || slots[next - 1].proceeded)) begin(next++);
        pumping = false;
    }

    void begin(int i) {
        const auto step = static_cast<StartupStep>(i);
        // Set before the body runs, so plug() can no longer replace a body that is executing.
        slots[i].begun = true;
        engine::Log::info("Start-up " + std::to_string(i + 1) + "/" + std::to_string(kStartupStepCount) + ": " +
                          startupStepName(step));
        const StartupStepControl control(weak_from_this(), step);
        try {
            if (slots[i].body) {
                slots[i].body(control);
            } else {
                // Nobody plugged this step, so it is finished here and the sequence moves on.
                control.complete();
            }
        } catch (const std::exception& e) {
            engine::Log::error(std::string("Start-up step '") + startupStepName(step) + "' failed: " + e.what());
            // Without this a failed step would stall everything after it. If the body had already
            // completed before throwing, the call does nothing.
            control.complete();
        } catch (...) {
            engine::Log::error(std::string("Start-up step '") + startupStepName(step) + "' failed");
            control.complete();
        }
    }

    void proceed(StartupStep step) {
        Slot& slot = slots[indexOf(step)];
        // Repeated calls are harmless, which lets complete() call this whether or not the step has
        // proceeded already.
        if (slot.proceeded) return;
        slot.proceeded = true;
        pump();
    }

    void complete(StartupStep step) {
        Slot& slot = slots[indexOf(step)];
        if (slot.completed) return;
        // Set before the listeners run, so a listener that registers another for the same step has
        // it called at once instead of left in a list nobody reads again.
        slot.completed = true;
        // Listeners may add listeners; each runs once.
        std::vector<std::function<void()>> listeners;
        // Moved into a local list, so the loop does not walk a vector that could change under it.
        listeners.swap(slot.onComplete);
        for (auto& listener : listeners) {
            try {
                listener();
            } catch (const std::exception& e) {
                engine::Log::error(std::string("Start-up: a listener of '") + startupStepName(step) +
                                   "' failed: " + e.what());
            }
        }
        // Comes after the listeners, so if the step had not proceeded before, they have all run by
        // the time the next step begins.
        proceed(step);
    }

    void whenComplete(StartupStep step, std::function<void()> then) {
        if (!then) return;
        if (slots[indexOf(step)].completed) {
            then();
        } else {
            slots[indexOf(step)].onComplete.push_back(std::move(then));
        }
    }
};

} // namespace detail

void StartupStepControl::proceed() const {
    // The lock keeps the state alive for the whole call, even if the sequence is destroyed during
    // it.
    if (auto state = m_state.lock()) state->proceed(m_step);
}

void StartupStepControl::complete() const {
    if (auto state = m_state.lock()) state->complete(m_step);
}

void StartupStepControl::whenComplete(StartupStep other, std::function<void()> then) const {
    if (auto state = m_state.lock()) state->whenComplete(other, std::move(then));
}

// Fills in the shell's own four steps. The other three stay empty until the game plugs them.
StartupSequence::StartupSequence() : m_state(std::make_shared<detail::StartupState>()) {
    auto& slots = m_state->slots;
    slots[indexOf(StartupStep::KitSettings)].body = [](const StartupStepControl& step) {
        PFMSettings::Instance();
        step.complete();
    };
    // The save file's key depends on the project id, so the shared state is
    // filled before the save is read.
    slots[indexOf(StartupStep::SharedState)].body = [](const StartupStepControl& step) {
        PFMSettings::OverrideSharedData();
        step.complete();
    };
    slots[indexOf(StartupStep::Save)].body = [](const StartupStepControl& step) {
        GameManager::Instance()->LoadProgressOnce();
        step.complete();
    };
    // Captures a plain pointer because the state owns this body; a shared pointer here would make
    // the state own itself and never be freed. The scene name is read when the step runs, so
    // setFirstScreen() counts until then.
    slots[indexOf(StartupStep::FirstScreen)].body = [state = m_state.get()](const StartupStepControl& step) {
        if (engine::Engine* engine = engine::Engine::tryGet()) {
            engine->scenes().loadScene(state->firstScreen);
        } else {
            engine::Log::error("Start-up: no engine to load the first screen in");
        }
        step.complete();
    };
}

StartupSequence::~StartupSequence() = default;

bool StartupSequence::plug(StartupStep step, Body body) {
    if (!isPluggable(step)) {
        engine::Log::error(std::string("Start-up: the step '") + startupStepName(step) +
                           "' is the shell's own and can't be plugged");
        return false;
    }
    if (m_state->slots[indexOf(step)].begun) {
        engine::Log::error(std::string("Start-up: the step '") + startupStepName(step) +
                           "' has already begun; plug it before the start-up runs");
        return false;
    }
    m_state->slots[indexOf(step)].body = std::move(body);
    return true;
}

void StartupSequence::setFirstScreen(Scenes scene) { m_state->firstScreen = sceneName(scene); }
void StartupSequence::setFirstScreen(std::string sceneName) { m_state->firstScreen = std::move(sceneName); }

void StartupSequence::run() {
    if (m_state->started) {
        engine::Log::warning("Start-up: the sequence runs once; run() again ignored");
        return;
    }
    m_state->started = true;
    m_state->pump();
}

bool StartupSequence::hasBegun(StartupStep step) const { return m_state->slots[indexOf(step)].begun; }
bool StartupSequence::isComplete(StartupStep step) const { return m_state->slots[indexOf(step)].completed; }
// Steps begin strictly in order, so the last one having begun means all the others have proceeded,
// though some may not be complete yet.
bool StartupSequence::reachedFirstScreen() const { return hasBegun(StartupStep::FirstScreen); }

void StartupSequence::whenComplete(StartupStep step, std::function<void()> then) {
    m_state->whenComplete(step, std::move(then));
}

} // namespace shell
