#include "content/scenes/LevelUi.h"

#include "content/audio/Clips.h"
#include "content/scenes/MatchHud.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/gameplay/PFM_GamePlay.h"

namespace content {

using namespace engine;
using shell::PFM_GamePlay;

namespace {

const ui::Color kBackdrop{0, 0, 0, 0.6f};
const ui::Color kPanel{0.11f, 0.13f, 0.2f, 0.96f};
const ui::Color kStrip{0.05f, 0.06f, 0.1f, 0.9f};
const ui::Color kPlain{0.3f, 0.35f, 0.48f, 1};
const ui::Color kGo{0.2f, 0.66f, 0.34f, 1};
const ui::Color kVideo{0.93f, 0.6f, 0.12f, 1};
const ui::Color kGold{1, 0.82f, 0.25f, 1};
const vec2 kCentre(0.5f);

// An Image to see and hit, a Button on it, and its label.
ui::Button* button(SceneObject* parent, const char* name, vec2 offset, vec2 size, const char* label, ui::Color color,
                   vec2 anchor = kCentre) {
    SceneObject* o = uiElement(parent, name, anchor, offset, size);
    o->addComponent<ui::Image>(color);
    auto* b = o->addComponent<ui::Button>();
    if (*label) uiText(o, "Label", kCentre, vec2(0), size, 28, label);
    return b;
}

// A dimmed, input-blocking full-screen backdrop with a centred panel and a
// title; hidden until the controller opens it.
SceneObject* dialogue(SceneObject* canvas, const char* name, const char* title, ui::Color titleColor,
                      SceneObject** panelOut) {
    SceneObject* d = ui::createUiObject(name, canvas);
    d->getComponent<ui::RectTransform>()->stretchToParent();
    d->addComponent<ui::Image>(kBackdrop);
    SceneObject* panel = uiElement(d, "Panel", kCentre, vec2(0), vec2(560, 420));
    panel->addComponent<ui::Image>(kPanel);
    uiText(panel, "Title", vec2(0.5f, 1), vec2(0, -55), vec2(520, 70), 46, title)->setColor(titleColor);
    d->setActive(false);
    *panelOut = panel;
    return d;
}

} // namespace

void ReviveOffer::Revive() {
    request.Show("Revive", [this] {
        if (PFM_GamePlay* level = Level.get()) level->ReloadGame();
    });
}

void ReviveOffer::onDisable() { request.Cancel(); }

SceneObject* buildLevelUi(SceneObject* parent, PFM_GamePlay& level) {
    SceneObject* canvas = ui::createUiObject(kLevelUiCanvas, parent);
    auto* c = canvas->addComponent<ui::Canvas>();
    c->setReferenceResolution(vec2(1280, 720));
    c->setSortOrder(kLevelUiSortOrder);
    auto* revive = canvas->addComponent<ReviveOffer>();
    revive->Level = &level;

    // Below the HUD's players panel, clear of the kill banner.
    button(canvas, "PauseButton", vec2(70, -130), vec2(100, 64), "II", kPlain, vec2(0, 1))
        ->bind(&level, &PFM_GamePlay::PauseGame);

    SceneObject* panel = nullptr;
    SceneObject* pause = dialogue(canvas, "PauseDialogue", "PAUSED", ui::kWhite, &panel);
    button(panel, "ResumeButton", vec2(0, 20), vec2(300, 72), "RESUME", kGo)->bind(&level, &PFM_GamePlay::ResumeGame);
    button(panel, "MenuButton", vec2(0, -100), vec2(300, 72), "MENU", kPlain)
        ->bind(&level, &PFM_GamePlay::LoadMainMenu);
    level.PauseDialogue = pause;

    // The reward panel and the revive offer sit over either result dialogue
    // (the controller shows them on a win and on a loss), so the buttons of
    // both dialogues share the bottom row.
    SceneObject* win = dialogue(canvas, "GameWinDialogue", "VICTORY!", kGold, &panel);
    ui::Button* winMenu = button(panel, "MenuButton", vec2(-120, -160), vec2(200, 64), "MENU", kPlain);
    winMenu->bind(&level, &PFM_GamePlay::LoadMainMenu);
    ui::Button* next = button(panel, "NextButton", vec2(120, -160), vec2(200, 64), "NEXT", kGo);
    next->bind(&level, &PFM_GamePlay::ReloadGame);
    level.GameWinDialogue = win;
    level.GameWinMenuButton = &winMenu->object();
    level.GameWinNextButton = &next->object();

    SceneObject* loss = dialogue(canvas, "GameLooseDialogue", "ELIMINATED", ui::Color{0.95f, 0.35f, 0.3f, 1}, &panel);
    button(panel, "MenuButton", vec2(-120, -160), vec2(200, 64), "MENU", kPlain)
        ->bind(&level, &PFM_GamePlay::LoadMainMenu);
    button(panel, "RetryButton", vec2(120, -160), vec2(200, 64), "RETRY", kGo)->bind(&level, &PFM_GamePlay::ReloadGame);
    level.GameLooseDialogue = loss;

    SceneObject* reward = uiElement(canvas, "RewardPanel", kCentre, vec2(0, 60), vec2(360, 72));
    reward->addComponent<ui::Image>(kStrip);
    ui::Text* amount = uiText(reward, "RewardText", kCentre, vec2(-60, 0), vec2(200, 64), 46, "0");
    amount->setColor(kGold);
    uiText(reward, "Label", kCentre, vec2(90, 0), vec2(160, 64), 30, "COINS");
    ui::Button* twice = button(reward, "DoubleRewardBtn", vec2(0, -85), vec2(320, 64), "DOUBLE COINS", kVideo);
    twice->bind(&level, &PFM_GamePlay::DoubleRewardsVideo);
    twice->object().setActive(false);
    reward->setActive(false);
    level.RewardPanel = reward;
    level.RewardText = amount;
    level.DoubleRewardBtn = &twice->object();

    // Shown from the moment of the loss, before the dialogue opens, so it
    // lies above the dialogues rather than inside one.
    ui::Button* offer = button(canvas, "ReviveButton", vec2(0, -45), vec2(130, 130), "", kStrip);
    offer->bind(revive, &ReviveOffer::Revive);
    SceneObject* ring = ui::createUiObject("ReviveFill", &offer->object());
    ring->getComponent<ui::RectTransform>()->stretchToParent();
    auto* fill = ring->addComponent<ui::Image>(kVideo);
    fill->setType(ui::ImageType::Filled);
    fill->setFillMethod(ui::FillMethod::Radial360);
    fill->setRaycastTarget(false);
    // The label after the ring, so it is drawn over it.
    uiText(&offer->object(), "Caption", kCentre, vec2(0), vec2(130, 130), 26, "REVIVE");
    offer->object().setActive(false);
    level.ReviveButton = offer;
    level.ReviveFill = fill;
    // Every button clicks; the sound outlives a scene the click replaces.
    auto* clicks = canvas->addComponent<AudioSource>();
    clicks->setPlayOnAwake(false);
    for (ui::Button* b : canvas->getComponentsInChildren<ui::Button>(true)) {
        b->onClick.add([source = WeakRef<AudioSource>(clicks)] {
            if (AudioSource* s = source.get()) s->playOneShot(clips::buttonPress());
        });
    }
    return canvas;
}

} // namespace content
