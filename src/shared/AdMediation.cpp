#include "shared/AdMediation.h"

#include "engine/core/ProcessState.h"

namespace shared {

engine::Event<> AdMediation::OnRewardedVideoCompleteEvent;
engine::Event<> AdMediation::OnAppOpenLoadFailedEvent;
engine::Event<> AdMediation::OnAppOpenClosedEvent;

// Put back as a fresh process has it (tests).
const engine::ProcessState::Entry kResetsThis{"shared", [] {
    AdMediation::OnRewardedVideoCompleteEvent.removeAll();
    AdMediation::OnAppOpenLoadFailedEvent.removeAll();
    AdMediation::OnAppOpenClosedEvent.removeAll();
}};

} // namespace shared
