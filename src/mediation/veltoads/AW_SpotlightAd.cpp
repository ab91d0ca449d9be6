#include "mediation/veltoads/AW_SpotlightAd.h"

#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/time/Time.h"
#include "sdk/sim/SimSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "mediation/veltoads/AW_VeltoAds.h"
#include "mediation/veltoads/AW_VeltoAdsHost.h"
#include "mediation/veltoads/CampaignCache.h"
#include "mediation/veltoads/VideoFileName.h"
#include "shared/SharedUtils.h"

namespace mediation {
using shared::SharedUtils;

namespace {
void log(const std::string& message, SharedUtils::MessageTypes type = SharedUtils::MessageTypes::Info) {
    SharedUtils::Log(message, SharedUtils::MessageSource::VELTOADS, type);
}
} // namespace

AW_SpotlightAd::AW_SpotlightAd(engine::ui::Text* gameTitle, engine::ui::Button* playButton, engine::ui::Button* closeButton)
    : GameTitle(gameTitle), PlayButton(playButton), CloseButton(closeButton) {}

void AW_SpotlightAd::awake() {
    videoPlayer = getComponent<engine::VideoPlayer>();
    if (videoPlayer) {
        videoPlayer->setUrl("");
        videoPlayer->loopPointReached.add([this](engine::VideoPlayer&) { OnSpotlightVideoComplete(); }, this);
        videoPlayer->errorReceived.add(
            [this](engine::VideoPlayer&, const std::string& why) {
                if (_VeltoAds) _VeltoAds->DropUnplayableVideo(_CampaignData.ProjectId, why);
            },
            this);
        videoTexture = videoPlayer->targetTexture();
    }
    if (PlayButton) {
        PlayButton->onClick.removeAll();
        PlayButton->onClick.add([this] { OpenAdURL(); }, this);
    }
    if (CloseButton) CloseButton->onClick.add([this] { Close(); }, this);
}

void AW_SpotlightAd::Close() {
    if (_VeltoAds) _VeltoAds->HideSpotlightAd();
}

void AW_SpotlightAd::onEnable() { shownFor = 0; }

void AW_SpotlightAd::update() {
    if (engine::Input::keyPressed(engine::Key::Escape)) {
        Close();
        return;
    }
    sdk::sim::SimSystem& sim = sdk::sim::SimSystem::get();
    if (!sim.viewerActive()) return;
    shownFor += engine::Time::unscaledDeltaTime();
    if (shownFor + 1e-6 >= sim.profile().viewer.spotlightCloseAfter) {
        log("The simulated viewer closes the spotlight.");
        Close();
    }
}

void AW_SpotlightAd::Initialize(AW_VeltoAds& veltoAds, const shared::CampaignData& data) {
    _VeltoAds = &veltoAds;
    // A copy, because the play button reads it later, when the network may have changed its list.
    _CampaignData = data;
    if (GameTitle) GameTitle->setText(data.ProjectName);
    if (videoPlayer) {
        // Only the campaign's own cached file, or a web address streamed as it plays.
        const bool local = veltoads::CampaignCache::CachedVideo(data).has_value();
        // The refusal is a reason in words, so an empty text means the address is accepted.
        const bool remote = veltoads::VideoUrlRefusal(data.VideoURL).empty();
        if (local || remote) {
            videoPlayer->setUrl(data.VideoURL);
            videoPlayer->play();
        } else {
            log("Campaign " + std::to_string(data.ProjectId) + " has no video to play.", SharedUtils::MessageTypes::Warning);
            videoPlayer->stop();
        }
    }
    if (AW_VeltoAdsHost* host = AW_VeltoAdsHost::Instance()) host->VeltoAdDisplayed(data.ProjectName);
}

void AW_SpotlightAd::OpenAdURL() {
    engine::AppInfo::openURL(_CampaignData.DownloadURL);
    if (AW_VeltoAdsHost* host = AW_VeltoAdsHost::Instance()) host->VeltoAdClicked(_CampaignData.ProjectName);
}

void AW_SpotlightAd::OnSpotlightVideoComplete() {
    log("Spotlight video complete");
    AW_VeltoAdsHost* host = AW_VeltoAdsHost::Instance();
    bool available = false;
    if (host) {
        // The host's check also starts a preparation when nothing is ready, so this branch makes
        // no request of its own.
        available = host->IsSpotlightAdAvailable();
    } else if (_VeltoAds) {
        // Without a facade the network itself starts the next preparation.
        available = _VeltoAds->IsSpotlightAdAvailable();
        if (!available) _VeltoAds->RequestSpotlightAd();
    }
    if (!available) return;
    // Stops the finished video and releases its texture before the next campaign is loaded into
    // the same player.
    HideSpotlight();
    if (host)
        host->ShowSpotlightAd();
    else if (_VeltoAds)
        _VeltoAds->ShowSpotlightAd();
}

void AW_SpotlightAd::HideSpotlight() {
    if (videoPlayer) videoPlayer->stop();
    if (videoTexture) videoTexture->release();
}

void AW_SpotlightAd::onDestroy() {
    if (videoPlayer) {
        videoPlayer->loopPointReached.remove(static_cast<const void*>(this));
        videoPlayer->errorReceived.remove(static_cast<const void*>(this));
    }
    HideSpotlight();
}

} // namespace mediation
