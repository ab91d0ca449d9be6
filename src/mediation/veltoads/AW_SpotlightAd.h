#pragma once
// The spotlight view's component: plays the campaign's video into the view's
// render texture, shows the promoted game's title, and opens its download
// address from the play button. When a video ends it moves on to the next
// campaign if that one is prepared; otherwise the last frame stays.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"
#include "engine/render/RenderTexture.h"
#include "shared/ProjectRecord.h"

namespace engine {
class VideoPlayer;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace engine

namespace mediation {

class AW_VeltoAds;

class AW_SpotlightAd : public engine::Component {
public:
    // The title text and play button come with the view template, and a close
    // button when it has one; the video player is a component on the view's own object.
    AW_SpotlightAd(engine::ui::Text* gameTitle, engine::ui::Button* playButton, engine::ui::Button* closeButton = nullptr);

    engine::WeakRef<engine::ui::Text> GameTitle;
    engine::WeakRef<engine::ui::Button> PlayButton;
    engine::WeakRef<engine::ui::Button> CloseButton;
    engine::WeakRef<engine::VideoPlayer> videoPlayer;
    std::shared_ptr<engine::RenderTexture> videoTexture;
    engine::WeakRef<AW_VeltoAds> _VeltoAds;
    shared::CampaignData _CampaignData;

    void Initialize(AW_VeltoAds& veltoAds, const shared::CampaignData& data);
    void HideSpotlight();
    void OpenAdURL();

    void awake() override;
    // Escape (a gamepad's back) closes the spotlight, as its close button does.
    void update() override;
    // The simulated viewer of headless runs closes the view as it closes other ads.
    void onEnable() override;
    void onDestroy() override;

private:
    void OnSpotlightVideoComplete();
    void Close();
    // Unscaled seconds the view has been on screen, for the simulated viewer.
    double shownFor = 0;
};

} // namespace mediation
