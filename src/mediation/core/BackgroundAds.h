#pragma once
// The kit's pause of background ads: while it holds, no app-open ad may be
// shown on a return to the foreground. Full-screen ads and the consent form
// set it; it is cleared 2 s of real time after they end, so the foreground
// notification that follows them shows nothing. A pause set while a clearing
// is pending cancels that clearing: the later pause stands until its own end.
// Main thread only.

namespace engine {
class Component;
}

namespace mediation {

class BackgroundAds {
public:
    static constexpr float kResumeDelaySeconds = 2.0f;

    static bool IsPaused();
    static void Pause();
    // Clears the pause kResumeDelaySeconds of real time from now, unless it
    // is set again first. The wait is a routine of `owner` and ends with it.
    static void ResumeAfterDelay(engine::Component& owner);
    // Back to not paused, nothing pending (tests, a fresh process).
    static void Reset();
};

} // namespace mediation
