/*
 * Forwards ad requests from the shell and the game to whichever mediation facade is registered at
 * that moment. Calls that show or hide something go through available(), which logs the reason and
 * gives null when the facade is absent or not initialised. The plain queries and the background ad
 * calls ask for the instance directly and stay silent without one. The state kept here is a
 * counter of rewarded videos, which RewardedVideoRequest compares before and after its call.
 */
#include "shell/ads/AdsManager.h"

#include "shared/AdMediation.h"
#include "shared/SharedUtils.h"
#include "shell/settings/PFMSettings.h"

namespace shell {

using shared::AdMediation;
using shared::SharedUtils;

namespace {

// Starts at 0 and only rises, so a listener can keep a value and compare later: unchanged means
// nothing was handed over since, higher means a newer request took its place.
std::uint64_t rewardedRequests = 0;

void info(const std::string& message) {
    SharedUtils::Log(message, SharedUtils::MessageSource::PFM, SharedUtils::MessageTypes::Info);
}

// The facade when ads may be asked of it, else null (and the reason logged).
AdMediation* available() { return AdsManager::IsAWAvailable() ? AdMediation::Instance() : nullptr; }

} // namespace

bool AdsManager::IsAWAvailable() {
    AdMediation* facade = AdMediation::Instance();
    if (!facade) {
        SharedUtils::Log("Instance Not Available !", SharedUtils::MessageSource::AW, SharedUtils::MessageTypes::Info);
        return false;
    }
    if (facade->IsInitialized()) return true;
    // The same text covers both cases, but source and severity tell them apart: information from
    // AW means no facade at all, a warning from PFM means one that is not initialised yet.
    SharedUtils::Log("Instance Not Available !", SharedUtils::MessageSource::PFM, SharedUtils::MessageTypes::Warning);
    return false;
}

bool AdsManager::ShowAds(shared::PlacementNames placementName) {
    // The row is looked up before the advertisement switch, so a missing row is reported even
    // while ads are off.
    const std::optional<shared::AdPlacements> row = PFMSettings::GetPlacementByName(placementName);
    if (!row) {
        info("Placement not defined for " + shared::ToString(placementName) + " in PFMSettings !");
        return false;
    }
    if (!PFMSettings::IsAdvertisementsEnabled()) {
        info("Ads are turned off for this Project !");
    } else if (row->Use) {
        ShowAdvertisement(row->PlacementName, row->PlacementNetwork);
    } else {
        info("Ads are turned off for this Placement !");
    }
    // True means the placement is configured, not that an ad appeared: switched-off ads, an unused
    // row and an unavailable facade end here too.
    return true;
}

void AdsManager::ShowAdvertisement(shared::PlacementNames placementName, shared::Networks placementNetwork) {
    AdMediation* facade = available();
    if (!facade) return;
    const std::string name = shared::ToString(placementName);
    info("Show Advertisement Called ----------> Placement Name : " + name);
    facade->ShowInterstitial(name, placementNetwork, 0);
}

void AdsManager::ShowBanner() {
    AdMediation* facade = available();
    if (!facade) return;
    info("Show Banner Called ----------> Default");
    facade->ShowBanner(0);
}

void AdsManager::HideBanner() {
    AdMediation* facade = available();
    if (!facade) return;
    info("Hide Banner Called ---------->");
    facade->HideBanner();
}

void AdsManager::ShowMRECBanner() {
    AdMediation* facade = available();
    if (!facade) return;
    info("Show MREC Banner Called ----------> Placement Name : Default");
    facade->ShowMRECBanner(0);
}

void AdsManager::HideMRECBanner() {
    AdMediation* facade = available();
    if (!facade) return;
    info("Hide MREC Banner Called ---------->");
    facade->HideMRECBanner();
}

bool AdsManager::IsRewardVideoAvailable() {
    // Bypasses available(), so asking repeatedly, say to refresh a button, writes no log lines.
    AdMediation* facade = AdMediation::Instance();
    return facade && facade->IsRewardedVideoAvailable(0);
}

void AdsManager::ShowRewardedVideo(const std::string& placementName) {
    // Leaving here keeps the counter unchanged, which RewardedVideoRequest::Show reads as a
    // refusal. If it read 4 before the call, it expects ticket 5 and cancels itself when it still
    // finds 4.
    AdMediation* facade = available();
    if (!facade) return;
    info("Rewarded Video Called ----------> Generic");
    // Numbered before the call: a facade may complete the video before it returns.
    ++rewardedRequests;
    facade->ShowRewardedVideo(placementName, 0);
}

void AdsManager::ShowSpotlightVideo() {
    // Checked ahead of the facade, so a project without cross promotion gets no "Instance Not
    // Available !" line from this call.
    if (!PFMSettings::IsCrossPromoEnabled()) return;
    AdMediation* facade = available();
    if (!facade) return;
    info("Show Crosspromo Video Called ---------->");
    facade->ShowSpotlightAd();
}

void AdsManager::HideSpotlightVideo() {
    if (!PFMSettings::IsCrossPromoEnabled()) return;
    AdMediation* facade = available();
    if (!facade) return;
    info("Hide Crosspromo Video Called ---------->");
    facade->HideSpotlightAd();
}

bool AdsManager::IsFullScreenAdActive() {
    AdMediation* facade = AdMediation::Instance();
    return facade && facade->IsFullScreenAdActive();
}

void AdsManager::PauseBackgroundAds() {
    // Silent without a facade, as there are then no background ads to pause.
    if (AdMediation* facade = AdMediation::Instance()) facade->PauseBackgroundAds();
}

void AdsManager::ResumeBackgroundAds() {
    if (AdMediation* facade = AdMediation::Instance()) facade->ResumeBackgroundAds();
}

std::uint64_t AdsManager::LastRewardedVideoRequest() { return rewardedRequests; }

} // namespace shell
