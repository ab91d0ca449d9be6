/*
 * Builds the spotlight's view in code and registers it as a resource template for each
 * orientation. Registration stores only a builder; the objects come into being when the template
 * is instantiated. Within a view, one render texture joins the VideoPlayer that draws into it and
 * the RawImage that displays it, and AW_SpotlightAd on the root receives the title and the two
 * buttons.
 */
#include "mediation/veltoads/SpotlightTemplates.h"

#include <memory>

#include "engine/resources/Resources.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "mediation/veltoads/AW_SpotlightAd.h"

namespace mediation::veltoads {
using namespace engine;
using engine::ui::kCentre;

namespace {

constexpr ui::Color kBackdrop{0.02f, 0.02f, 0.05f, 0.92f};
constexpr ui::Color kScreen{0, 0, 0, 1};

// Both layouts share one hierarchy and differ only in the panel and video sizes.
SceneObject* buildView(SceneObject* parent, bool portrait) {
    SceneObject* root = ui::uiCanvas(parent, "SpotlightAd", kSpotlightSortOrder);
    SceneObject* backdrop = ui::uiElement(root, "Backdrop", kCentre, vec2(0), vec2(0));
    backdrop->getComponent<ui::RectTransform>()->stretchToParent();
    backdrop->addComponent<ui::Image>(kBackdrop);

    const vec2 panelSize = portrait ? vec2(680, 620) : vec2(1000, 680);
    // Both sizes are 16:9, like the 480 by 270 texture below, so the picture is scaled without
    // distortion. Keep the three ratios equal when changing one.
    const vec2 videoSize = portrait ? vec2(640, 360) : vec2(896, 504);
    SceneObject* panel = ui::uiElement(root, "Panel", kCentre, vec2(0), panelSize);
    panel->addComponent<ui::Image>(ui::palette::panel);
    ui::uiText(panel, "Badge", vec2(0, 1), vec2(90, -26), vec2(160, 32), 22, "Spotlight")->setColor(ui::palette::gold);
    // The width leaves 100 units free on each side, which keeps a long title clear of the close
    // button: 480 units in portrait, 800 in landscape.
    ui::Text* title = ui::uiText(panel, "GameTitle", vec2(0.5f, 1), vec2(0, -30), vec2(panelSize.x - 200, 50), 36);

    // Half the video's height is added to the offset so that its top edge stays 70 units below the
    // panel's top: the centre is at -250 in portrait and -322 in landscape.
    SceneObject* screen = ui::uiElement(panel, "Screen", vec2(0.5f, 1), vec2(0, -70 - videoSize.y / 2), videoSize);
    screen->addComponent<ui::Image>(kScreen);
    // Ownership is shared: the image and the player both take this pointer.
    auto texture = std::make_shared<RenderTexture>(480, 270);
    SceneObject* video = ui::uiElement(screen, "Video", kCentre, vec2(0), videoSize);
    video->addComponent<ui::RawImage>(texture);

    ui::Button* play = ui::uiButton(panel, "PlayButton", vec2(0, 48), vec2(300, 72), "Play now",
                                    {ui::palette::go, 32, vec2(0.5f, 0)});
    ui::Button* close = ui::uiButton(panel, "CloseButton", vec2(-34, -30), vec2(52, 52), "\xE2\x9C\x95",
                                     {ui::palette::plain, 28, vec2(1, 1)});
    // Keyboard and gamepad focus starts on the way out, never on the ad's own button.
    close->setPrimary(true);

    // The player is attached before AW_SpotlightAd, so it is already on the root when that
    // component arrives.
    auto* player = root->addComponent<VideoPlayer>();
    player->setTargetTexture(texture);
    root->addComponent<AW_SpotlightAd>(title, play, close);
    return root;
}

} // namespace

// Registration builds its keys here; code that loads a view should do the same so that the two
// cannot drift apart.
std::string SpotlightTemplatePath(shared::Orientation orientation) {
    return "VeltoGames/Adwick/VeltoAds/Prefabs/SpotlightAd (" + shared::ToString(orientation) + ")";
}

void RegisterSpotlightTemplates() {
    for (bool portrait : {false, true}) {
        const std::string path = SpotlightTemplatePath(portrait ? shared::Orientation::Portrait : shared::Orientation::Landscape);
        // Besides sparing a game's own template, this makes a second call do nothing.
        if (Resources::has(path)) continue;
        // `portrait` is captured by value because the builder runs after the loop has ended.
        Resources::registerTemplate(path, [portrait](SceneObject* p) { return buildView(p, portrait); });
    }
}

} // namespace mediation::veltoads
