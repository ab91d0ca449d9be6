/*
 * Static access to the running engine's TimeState. Every getter and setter goes through state(),
 * and deltaTime() and time() switch to the fixed-step values while inFixedStep is set, so the same
 * game code works in both kinds of update.
 */
#include "engine/time/Time.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

TimeState& Time::state() {
    // Shared fallback when no engine exists; values set then stay here and are not carried into an
    // engine created later.
    static TimeState detached;
    Engine* e = Engine::tryGet();
    return e ? e->timeState() : detached;
}

float Time::deltaTime() {
    const TimeState& s = state();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
// The floor keeps the step above zero.
void Time::setFixedDeltaTime(float seconds) { state().fixedDeltaTime = std::max(seconds, 0.0001f); }
float Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(float scale) { state().timeScale = std::max(scale, 0.0f); }
double Time::time() {
    const TimeState& s = state();
    return s.inFixedStep ? s.fixedTime : s.time;
}
double Time::unscaledTime() { return state().unscaledTime; }
double Time::realtimeSinceStartup() { return state().realtime; }
std::uint64_t Time::frameCount() { return state().frameCount; }
int Time::targetFrameRate() { return state().targetFrameRate; }
void Time::setTargetFrameRate(int fps) { state().targetFrameRate = fps; }
bool Time::inFixedStep() { return state().inFixedStep; }

} // namespace engine
