#pragma once
// AdMob's full-screen formats: app-open, interstitial and rewarded ads.
// A static load completes exactly once on a later frame with an ad or an
// error (or, by profile, with neither). A shown ad raises opened, impression,
// paid (after the impression) and, when the viewer leaves it, closed; a
// failed show raises failedToOpen. canShow() turns false after one show,
// after destroy() or once the profile's expiry has passed.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/WeakRef.h"
#include "sdk/admob/AdMobTypes.h"

namespace sdk::sim {
class FullScreenOverlay;
}

namespace sdk::admob {

enum class Format;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    bool canShow() const;
    // Releases the ad. One on screen is taken off it first, raising closed.
    void destroy();
    bool isDestroyed() const { return m_destroyed; }
    bool isOnScreen() const { return m_onScreen; }
    std::string responseInfo() const { return m_responseInfo; }
    std::string adUnitId() const { return m_adUnit; }
    bool personalised() const { return m_personalised; }

    engine::Event<AdValue> paid;
    engine::Event<> impression, clicked, opened, closed;
    engine::Event<AdError> failedToOpen;

    int listenerCount() const;

    // Made by the formats' load(); public for the factory only.
    FullScreenAd(Format format, std::string adUnit, std::string responseInfo, bool testAd, bool personalised);

protected:
    void present(std::function<void(Reward)> onReward);

private:
    void failShow(int code, const std::string& message);

    Format m_format;
    std::string m_adUnit;
    std::string m_responseInfo;
    bool m_testAd;
    bool m_personalised;
    double m_loadedAt;
    bool m_shown = false;
    bool m_destroyed = false;
    bool m_onScreen = false;
    engine::WeakRef<sim::FullScreenOverlay> m_overlay;
};

class AppOpenAd final : public FullScreenAd {
public:
    using Completion = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
    static void load(std::string adUnit, AdRequest request, Completion completion);
    void show();
    using FullScreenAd::FullScreenAd;
};

class InterstitialAd final : public FullScreenAd {
public:
    using Completion = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    static void load(std::string adUnit, AdRequest request, Completion completion);
    void show();
    using FullScreenAd::FullScreenAd;
};

class RewardedAd final : public FullScreenAd {
public:
    using Completion = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
    static void load(std::string adUnit, AdRequest request, Completion completion);
    // `onReward` runs when the viewer has earned the reward.
    void show(std::function<void(Reward)> onReward);
    using FullScreenAd::FullScreenAd;
};

} // namespace sdk::admob
