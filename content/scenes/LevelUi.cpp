#include "content/scenes/LevelUi.h"

#include "content/components/RateOffer.h"
#include "content/scenes/MenuWidgets.h"
#include "content/scenes/StoreView.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/core/GameManager.h"
#include "shell/gameplay/PFM_GamePlay.h"

namespace content {

using namespace engine;
using namespace engine::ui;
namespace pal = engine::ui::palette;
using shell::PFM_GamePlay;

namespace {
// The reloaded game scene opens on its gameplay rather than the player selection.
void levelAgain(PFM_GamePlay* level) {
    if (!level) return;
    shell::GameManager::Instance()->ReloadGame = true;
    level->ReloadGame();
}
} // namespace

void ReviveOffer::Revive() {
    request.Show("Revive", [this] { levelAgain(Level.get()); });
}

void PlayAgain::Play() { levelAgain(Level.get()); }

void ReviveOffer::onDisable() { request.Cancel(); }

SceneObject* buildLevelUi(SceneObject* parent, PFM_GamePlay& level) {
    SceneObject* canvas = uiCanvas(parent, kLevelUiCanvas, kLevelUiSortOrder);
    auto* revive = canvas->addComponent<ReviveOffer>();
    revive->Level = &level;
    auto* again = canvas->addComponent<PlayAgain>();
    again->Level = &level;

    // Below the HUD's players panel, clear of the kill banner.
    ui::Button* pauseButton = uiButton(canvas, "PauseButton", vec2(70, -130), vec2(100, 64), "II", {.anchor = vec2(0, 1)});
    pauseButton->bind(&level, &PFM_GamePlay::PauseGame);
    // Keys steer in play; Escape and Start pause, so the focus never rests here.
    pauseButton->setNavigable(false);

    Dialogue pause = menuDialogue(canvas, "PauseDialogue", "PAUSED");
    ui::Button* resume = uiButton(pause.panel, "ResumeButton", vec2(0, 50), vec2(300, 72), "RESUME", {.color = pal::go});
    resume->bind(&level, &PFM_GamePlay::ResumeGame);
    resume->setPrimary(true);
    // Over the paused level, which stays paused when the store closes.
    uiButton(pause.panel, "StoreButton", vec2(0, -45), vec2(300, 72), "STORE")->onClick.add([] { openStore(true); });
    uiButton(pause.panel, "MenuButton", vec2(0, -140), vec2(300, 72), "MENU")->bind(&level, &PFM_GamePlay::LoadMainMenu);
    level.PauseDialogue = pause.root;

    // The reward panel and the revive offer sit over either result dialogue
    // (the controller shows them on a win and on a loss), so the buttons of
    // both dialogues share the bottom row.
    Dialogue win = menuDialogue(canvas, "GameWinDialogue", "VICTORY!", {.titleColor = pal::gold});
    ui::Button* winMenu = uiButton(win.panel, "MenuButton", vec2(-120, -160), vec2(200, 64), "MENU");
    winMenu->bind(&level, &PFM_GamePlay::LoadMainMenu);
    ui::Button* next = uiButton(win.panel, "NextButton", vec2(120, -160), vec2(200, 64), "NEXT", {.color = pal::go});
    next->bind(again, &PlayAgain::Play);
    next->setPrimary(true);
    level.GameWinDialogue = win.root;
    win.root->addComponent<RateOfferOnWin>();
    level.GameWinMenuButton = &winMenu->object();
    level.GameWinNextButton = &next->object();

    Dialogue loss = menuDialogue(canvas, "GameLooseDialogue", "ELIMINATED", {.titleColor = pal::danger});
    uiButton(loss.panel, "MenuButton", vec2(-120, -160), vec2(200, 64), "MENU")
        ->bind(&level, &PFM_GamePlay::LoadMainMenu);
    ui::Button* retry = uiButton(loss.panel, "RetryButton", vec2(120, -160), vec2(200, 64), "RETRY", {.color = pal::go});
    retry->bind(again, &PlayAgain::Play);
    retry->setPrimary(true);
    level.GameLooseDialogue = loss.root;

    SceneObject* reward = uiElement(canvas, "RewardPanel", kCentre, vec2(0, 60), vec2(360, 72));
    reward->addComponent<ui::Image>(pal::strip);
    ui::Text* amount = uiText(reward, "RewardText", kCentre, vec2(-60, 0), vec2(200, 64), 46, "0");
    amount->setColor(pal::gold);
    uiText(reward, "Label", kCentre, vec2(90, 0), vec2(160, 64), 30, "COINS");
    ui::Button* twice =
        uiButton(reward, "DoubleRewardBtn", vec2(0, -85), vec2(320, 64), "DOUBLE COINS", {.color = pal::video});
    twice->bind(&level, &PFM_GamePlay::DoubleRewardsVideo);
    twice->object().setActive(false);
    reward->setActive(false);
    level.RewardPanel = reward;
    level.RewardText = amount;
    level.DoubleRewardBtn = &twice->object();

    // Shown from the moment of the loss, before the dialogue opens, so it
    // lies above the dialogues rather than inside one.
    ui::Button* offer = uiButton(canvas, "ReviveButton", vec2(0, -45), vec2(130, 130), "", {.color = pal::strip});
    offer->bind(revive, &ReviveOffer::Revive);
    // A round countdown: the pie on a disc, a smaller disc over its middle for
    // the label (a square pie read as a half-filled box).
    if (auto* back = offer->object().getComponent<ui::Image>()) back->setSprite("circle");
    SceneObject* ring = ui::createUiObject("ReviveFill", &offer->object());
    ring->getComponent<ui::RectTransform>()->stretchToParent();
    auto* fill = ring->addComponent<ui::Image>(pal::video);
    fill->setSprite("circle");
    fill->setType(ui::ImageType::Filled);
    fill->setFillMethod(ui::FillMethod::Radial360);
    fill->setRaycastTarget(false);
    SceneObject* hole = ui::createUiObject("Hole", &offer->object());
    hole->getComponent<ui::RectTransform>()->setSizeDelta(vec2(104));
    auto* holeImage = hole->addComponent<ui::Image>(Color{0.08f, 0.09f, 0.14f, 1});
    holeImage->setSprite("circle");
    holeImage->setRaycastTarget(false);
    // The label after the ring, so it is drawn over it.
    uiText(&offer->object(), "Caption", kCentre, vec2(0), vec2(130, 130), 26, "REVIVE");
    offer->object().setActive(false);
    level.ReviveButton = offer;
    level.ReviveFill = fill;
    // The menus' look; the round revive offer keeps its disc.
    roundButtons(canvas);
    // Every button clicks through the sound controller; pause and resume click by themselves.
    for (ui::Button* b : canvas->getComponentsInChildren<ui::Button>(true)) {
        const std::string& name = b->object().name();
        if (name == "PauseButton" || name == "ResumeButton" || name == "StoreButton") continue;
        b->onClick.add([] {
            if (auto* sfx = shell::PFM_SFXController::Instance()) sfx->PlaySingleSFX(shell::SoundType::ButtonPressed);
        });
    }
    return canvas;
}

} // namespace content
