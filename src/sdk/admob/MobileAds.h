#pragma once
// The AdMob SDK's global surface. Everything runs against the running
// engine's stand-in (sdk/sim); timers follow unscaled engine time.
//
// Ad events go to a worker thread unless setEventsOnMainThread(true) was
// called (or the profile forces a thread); runOnMainThread always posts, so
// the action runs at the next update.

#include <functional>

#include "engine/core/Event.h"
#include "sdk/admob/AdMobTypes.h"

namespace sdk::admob::MobileAds {

void setPauseAppWhileFullScreen(bool pause);
void setEventsOnMainThread(bool mainThread);
void setRequestConfiguration(const RequestConfiguration& configuration);
// Completes once, after the profile's init time.
void initialize(std::function<void(const InitStatus&)> completion);
void runOnMainThread(std::function<void()> action);
// Background and Foreground, as the application is paused and resumed (and
// around full-screen ads, by profile).
engine::Event<AppState>& appStateChanged();

bool isInitialized();

} // namespace sdk::admob::MobileAds
