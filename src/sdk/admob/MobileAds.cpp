/*
 * Forwards the SDK's global calls to the one AdMobSim, which holds the state they read and change.
 * The setters record the call and then store the value there. Initialisation uses two flags:
 * initStarted is set by the first initialize(), initialized only when that call's delayed event
 * runs.
 */
#include "sdk/admob/MobileAds.h"

#include "sdk/admob/AdMobSim.h"

namespace sdk::admob::MobileAds {

namespace {
const char* childName(ChildDirected c) {
    switch (c) {
    case ChildDirected::Unspecified: return "unspecified";
    case ChildDirected::False: return "false";
    case ChildDirected::True: return "true";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}
} // namespace

void setPauseAppWhileFullScreen(bool pause) {
    AdMobSim& s = AdMobSim::get();
    s.record("setPauseAppWhileFullScreen", pause ? "true" : "false");
    s.pauseAppWhileFullScreen = pause;
}

void setEventsOnMainThread(bool mainThread) {
    AdMobSim& s = AdMobSim::get();
    s.record("setEventsOnMainThread", mainThread ? "true" : "false");
    s.eventsOnMainThread = mainThread;
}

void setRequestConfiguration(const RequestConfiguration& configuration) {
    AdMobSim& s = AdMobSim::get();
    s.record("setRequestConfiguration", std::string("childDirected=") + childName(configuration.childDirected));
    s.requestConfiguration = configuration;
}

void initialize(std::function<void(const InitStatus&)> completion) {
    AdMobSim& s = AdMobSim::get();
    s.record("initialize");
    // The flag is read when the event runs, not when it is queued. A second call answered before
    // the first has completed therefore reports false.
    if (s.initStarted) {
        // The real SDK answers a repeated call as soon as it is ready; so do we.
        s.raise("initializationComplete", [&s, completion] {
            if (completion) completion(InitStatus{s.initialized});
        });
        return;
    }
    s.initStarted = true;
    // The profile can withhold completion. initStarted is already set, so a later call still gets
    // an answer, with false.
    if (!s.profile().initCompletes) return;
    s.raise(
        "initializationComplete",
        [&s, completion] {
            s.initialized = true;
            if (completion) completion(InitStatus{true});
        },
        s.profile().initSeconds);
}

void runOnMainThread(std::function<void()> action) {
    AdMobSim& s = AdMobSim::get();
    // Posted even when the caller is already on the main thread, so the action does not run inside
    // this call.
    s.sim().post([&s, action = std::move(action)] {
        s.sim().recorder().callback(AdMobSim::kNetwork, "runOnMainThread");
        if (action) action();
    });
}

engine::Event<AppState>& appStateChanged() { return AdMobSim::get().appStateChanged; }

bool isInitialized() { return AdMobSim::get().initialized; }

} // namespace sdk::admob::MobileAds
