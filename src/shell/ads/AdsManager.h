#pragma once
// The one entry from the shell and the game into the mediation kit's ads:
// each call checks that the kit is there (and initialised), logs and
// forwards. Without the kit every call does nothing beyond its log line.

#include <cstdint>
#include <string>

#include "shared/SharedEnums.h"

namespace shell {

class AdsManager {
public:
    // A facade is registered and initialised; logs why not otherwise.
    static bool IsAWAvailable();

    // The placement's interstitial as the kit settings configure it; false
    // only when the settings have no row for the placement.
    static bool ShowAds(shared::PlacementNames placementName);
    static void ShowAdvertisement(shared::PlacementNames placementName, shared::Networks placementNetwork);
    static void ShowBanner();
    static void HideBanner();
    static void ShowMRECBanner();
    static void HideMRECBanner();
    static bool IsRewardVideoAvailable();
    // Watch for the end through shared::AdMediation::OnRewardedVideoCompleteEvent
    // (RewardedVideoRequest does it safely).
    static void ShowRewardedVideo(const std::string& placementName);
    static void ShowSpotlightVideo();
    static void HideSpotlightVideo();
    // A full-screen ad is opening or on screen: another one would be refused now.
    static bool IsFullScreenAdActive();
    static void PauseBackgroundAds();
    static void ResumeBackgroundAds();

    // Numbers the rewarded videos actually handed to the facade (0: none yet).
    // The completion event carries no argument, so this is how a listener
    // tells its own video from a later one.
    static std::uint64_t LastRewardedVideoRequest();
};

} // namespace shell
