#pragma once
// The AdMob stand-in's state in the running engine: initialisation, global
// switches, the loads in flight, the ads alive and the one on screen. The
// SDK surface (MobileAds, the ad classes) runs on it; tests read it.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Event.h"
#include "sdk/admob/AdMobTypes.h"
#include "sdk/sim/LoadDecision.h"
#include "sdk/sim/SimSystem.h"

namespace sdk::admob {

class FullScreenAd;
class BannerView;

enum class Format { AppOpen, Banner, Mrec, Interstitial, Rewarded };
const char* formatName(Format format); // "appOpen", "banner", ...

class AdMobSim final : public engine::EngineSystem {
public:
    static constexpr const char* kNetwork = "admob";
    static constexpr const char* kSamplePublisher = "ca-app-pub-3940256099942544/";

    AdMobSim();
    ~AdMobSim() override;
    static AdMobSim& get();

    sim::SimSystem& sim() { return m_sim; }
    const sim::NetworkProfile& profile() const { return m_sim.profile().admob; }
    const sim::FormatProfile& formatProfile(Format format) const;
    void record(const std::string& name, const std::string& args = {});

    // Runs `fn` as an ad event of this network: on the thread the profile
    // and the app's switch call for, at the next poll, recorded as delivered.
    void raise(const std::string& name, std::function<void()> fn, double delay = 0, const std::string& args = {});
    sim::Delivery eventDelivery() const;

    // A load's fate for the format, or an immediate refusal (invalid unit,
    // not initialised) as an error.
    struct Planned {
        sim::LoadDecision decision;
        std::optional<AdError> refusal;
        bool testAd = false;
        bool personalised = true;
        // What the load record says: the unit, the serving and the request's extras.
        std::string recordArgs;
    };
    // Google's own id in the IAB's global vendor list: its consent is read from the TC keys.
    static constexpr int kVendorId = 755;
    Planned plan(Format format, const std::string& adUnit, const AdRequest& request);
    static AdError errorFor(const sim::LoadDecision& decision);
    static bool isSampleUnit(const std::string& adUnit);
    static bool isWellFormedUnit(const std::string& adUnit);
    std::string nextResponseInfo(Format format, const std::string& adUnit, bool personalised);

    // Global switches and state.
    bool initialized = false;
    bool initStarted = false;
    bool eventsOnMainThread = false;
    bool pauseAppWhileFullScreen = false;
    RequestConfiguration requestConfiguration;
    engine::Event<AppState> appStateChanged;
    std::weak_ptr<FullScreenAd> onScreen;

    void track(const std::shared_ptr<FullScreenAd>& ad);
    void track(const std::shared_ptr<BannerView>& view);
    // Listeners on the app-state notification and on every live ad's events.
    std::map<std::string, int> liveSubscribers();

    // Background at a full-screen open; Foreground shortly after its close.
    void fullScreenOpened();
    void fullScreenClosed();

private:
    sim::SimSystem& m_sim;
    engine::ListenerId m_pauseListener = 0;
    std::map<Format, std::size_t> m_scriptIndex;
    std::vector<std::weak_ptr<FullScreenAd>> m_ads;
    std::vector<std::weak_ptr<BannerView>> m_views;
    int m_responses = 0;
};

} // namespace sdk::admob
