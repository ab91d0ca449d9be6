#pragma once
// What the game shell needs of the ad mediation kit, and where it finds it.
// The kit's facade implements this and registers itself when it starts; with
// nothing registered (the kit is absent or has not started) the shell's ad
// and analytics facades only log. Main thread only.

#include <string>

#include "shared/Registered.h"

#include "engine/core/Event.h"
#include "shared/SharedEnums.h"

namespace shared {

class AdMediation : public Registered<AdMediation, kSharedKit> {
public:
    virtual ~AdMediation() = default;

    // The counted networks have all reported, so ads can be asked for.
    virtual bool IsInitialized() const = 0;

    // Ads. `index` is where the walk over the network priority starts.
    virtual void ShowInterstitial(const std::string& placementName, Networks network, int index) = 0;
    virtual void ShowBanner(int index) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowMRECBanner(int index) = 0;
    virtual void HideMRECBanner() = 0;
    virtual bool IsRewardedVideoAvailable(int index) = 0;
    virtual void ShowRewardedVideo(const std::string& placementName, int index) = 0;
    virtual void ShowSpotlightAd() = 0;
    virtual void HideSpotlightAd() = 0;
    virtual void PauseBackgroundAds() = 0;
    virtual void ResumeBackgroundAds() = 0;
    // A full-screen ad is opening or on screen (another would be refused).
    virtual bool IsFullScreenAdActive() const { return false; }

    // Analytics.
    virtual void PlayButtonEvent() = 0;
    virtual void ShopOpenEvent() = 0;
    virtual void ShopExitEvent() = 0;
    virtual void GenericDesignEvent(const std::string& eventName) = 0;
    virtual void GenericProgressionStart(const std::string& eventName) = 0;
    virtual void GenericProgressionComplete(const std::string& eventName) = 0;
    virtual void GenericProgressionFail(const std::string& eventName) = 0;
    // Progression with a level number, and resources earned (Source) or spent (Sink).
    virtual void ProgressionStart(const std::string& EventName, int Index) = 0;
    virtual void ProgressionComplete(const std::string& EventName, int Index) = 0;
    virtual void ProgressionFail(const std::string& EventName, int Index) = 0;
    virtual void ResourceAddedEvent(const std::string& Currency, float Amount, const std::string& ResourceType,
                                    const std::string& ItemId) = 0;
    virtual void ResourceSpentEvent(const std::string& Currency, float Amount, const std::string& ResourceType,
                                    const std::string& ItemId) = 0;

    // A rewarded video shown through the facade was watched to the end.
    // Static like the facade's own events, so a listener can subscribe
    // whether or not the kit is running; listeners must remove themselves.
    static engine::Event<> OnRewardedVideoCompleteEvent;
    // The launch app-open ad failed to load, or was closed: either way the
    // start-up ad sequence is over. Static for the same reason.
    static engine::Event<> OnAppOpenLoadFailedEvent;
    static engine::Event<> OnAppOpenClosedEvent;

protected:
    AdMediation() = default;
    AdMediation(const AdMediation&) = delete;
    AdMediation& operator=(const AdMediation&) = delete;
};

} // namespace shared
