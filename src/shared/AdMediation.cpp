/*
 * Holds the static events and the single facade pointer separately, so subscriptions do not depend
 * on which facade is registered.
 */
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

namespace {
AdMediation* registered = nullptr;
} // namespace

AdMediation* AdMediation::Instance() { return registered; }

void AdMediation::Register(AdMediation* facade) { registered = facade; }

void AdMediation::Unregister(const AdMediation* facade) {
    // If A registers, then B, a late Unregister from A leaves B in place.
    if (registered == facade) registered = nullptr;
}

} // namespace shared
