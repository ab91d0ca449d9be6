#include "mediation/core/BackgroundAds.h"

#include "engine/core/Component.h"
#include "engine/core/ProcessState.h"

#include <cstdint>

namespace mediation {
namespace {

bool paused = false;
// Each pause starts a new generation; a clearing only counts for its own.
std::uint64_t generation = 0;

engine::Routine resumeLater(std::uint64_t ofGeneration) {
    co_await engine::WaitForSecondsRealtime(BackgroundAds::kResumeDelaySeconds);
    if (generation == ofGeneration) paused = false;
}

} // namespace

// Put back as a fresh process has it (tests).
const engine::ProcessState::Entry kResetsThis{"mediation", [] { BackgroundAds::Reset(); }};

bool BackgroundAds::IsPaused() { return paused; }

void BackgroundAds::Pause() {
    paused = true;
    ++generation;
}

void BackgroundAds::ResumeAfterDelay(engine::Component& owner) { owner.startRoutine(resumeLater(generation)); }

void BackgroundAds::Reset() {
    paused = false;
    ++generation;
}

} // namespace mediation
