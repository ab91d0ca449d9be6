#pragma once
// The IronSource stand-in's state in the running engine: consent, metadata,
// initialisation, the banner, the interstitial and the rewarded video. The
// SDK surface (IronSource::, Callbacks) runs on it; tests read it.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/core/WeakRef.h"
#include "sdk/ironsource/IronSource.h"
#include "sdk/sim/LoadDecision.h"
#include "sdk/sim/SimSystem.h"

namespace sdk::sim {
class BannerOverlay;
class FullScreenOverlay;
struct FullScreenSpec;
enum class FullScreenKind;
} // namespace sdk::sim

namespace sdk::ironsource {

class IronSourceSim final : public engine::EngineSystem {
public:
    static constexpr const char* kNetwork = "ironsource";

    IronSourceSim();
    ~IronSourceSim() override;
    static IronSourceSim& get();

    sim::SimSystem& sim() { return m_sim; }
    const sim::NetworkProfile& profile() const { return m_sim.profile().ironsource; }
    void record(const std::string& name, const std::string& args = {});
    // Runs `fn` as a callback of this network on the profile's thread, at a poll.
    void raise(const std::string& name, std::function<void()> fn, double delay = 0, const std::string& args = {});

    Callbacks callbacks;

    // What the app set; read by tests.
    std::optional<bool> consent;
    std::map<std::string, std::string> metaData;
    bool trackNetworkState = false;
    bool validated = false;
    bool testSuiteLaunched = false;
    int initCalls = 0;
    std::string maskedAppKey;
    bool initialized = false;
    bool paused = false;

    // Personalised ads allowed: consent given, not sold-out, not child-directed.
    bool personalised() const;
    AdInfo adInfo() const;

    // Formats.
    void init(const std::string& appKey);
    void loadBanner(const BannerSize& size, BannerPosition position);
    void displayBanner();
    void hideBanner();
    void destroyBanner();
    void loadInterstitial();
    void showInterstitial();
    bool isRewardedVideoAvailable();
    void showRewardedVideo();

    bool bannerVisible() const;
    bool interstitialReady() const;
    bool fullScreenUp() const;

private:
    sim::LoadDecision plan(const sim::FormatProfile& format, std::size_t& scriptIndex);
    Error errorFor(const sim::LoadDecision& d) const;
    void impression(const std::string& adUnit);
    void autoLoadRewarded(double delay);
    void setRewardedAvailable(bool available);
    void bannerLoadDone(bool filled, const Error& error, const BannerSize& size, BannerPosition position);
    void updateBanner();
    sim::FullScreenSpec fullScreenSpec(sim::FullScreenKind kind);

    sim::SimSystem& m_sim;
    std::size_t m_bannerScript = 0, m_interstitialScript = 0, m_rewardedScript = 0;

    sim::SimSystem::TaskId m_bannerLoad = 0;
    bool m_bannerLoaded = false, m_bannerDisplayed = false, m_bannerImpression = false;
    engine::WeakRef<sim::BannerOverlay> m_banner;

    sim::SimSystem::TaskId m_interstitialLoad = 0;
    bool m_interstitialHeld = false;
    double m_interstitialLoadedAt = 0;

    sim::SimSystem::TaskId m_rewardedLoad = 0, m_rewardedExpiry = 0;
    std::optional<bool> m_rewardedAvailable; // none until the first load ends
    std::size_t m_reloadStep = 0;

    engine::WeakRef<sim::FullScreenOverlay> m_onScreen;
};

} // namespace sdk::ironsource
