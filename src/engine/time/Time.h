#pragma once
// Frame time as game code reads it. Values belong to the running engine
// (Engine::get()); with no engine they read as a stopped clock.
// Inside a physics step, deltaTime() is the fixed step.

#include <cstdint>

namespace engine {

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double time = 0;           // scaled, at the start of this frame
    double unscaledTime = 0;   // unscaled, at the start of this frame
    double fixedTime = 0;      // scaled time of the current physics step
    double realtime = 0;       // the clock's reading at the start of this frame
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1;  // -1: no limit (the platform default)
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float seconds);
    static float timeScale();
    // Clamped at 0; 0 freezes scaled time and physics.
    static void setTimeScale(float scale);
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static std::uint64_t frameCount();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static bool inFixedStep();

    static TimeState& state();
};

} // namespace engine
