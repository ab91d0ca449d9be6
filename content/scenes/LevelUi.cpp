#include "content/scenes/LevelUi.h"

#include "content/components/RateOffer.h"
#include "content/scenes/MenuWidgets.h"
#include "content/scenes/StoreView.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "shell/ads/AdsManager.h"
#include "shell/ads/EventsManager.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/core/GameManager.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/save/SaveData.h"
#include "shell/store/CurrencyTypes.h"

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

using shell::AdsManager;

bool ReviveOffer::videoReady(bool now) {
    constexpr double kAskEvery = 0.5;
    const double t = Time::unscaledTime();
    if (now || t - m_videoAskedAt >= kAskEvery || t < m_videoAskedAt) {
        m_videoReady = AdsManager::IsRewardVideoAvailable();
        m_videoAskedAt = t;
    }
    return m_videoReady;
}

void ReviveOffer::Revive() {
    if (m_step != Step::Offered) return;
    if (!videoReady(true)) {
        Log::info("Revive: no video is ready to pay for it");
        refresh();
        return;
    }
    if (AdsManager::IsFullScreenAdActive()) {
        // A second full-screen ad would be refused now: the tap is kept, not dropped.
        Log::info("Revive: the video follows once the ad on screen has closed");
        m_step = Step::WaitingForAd;
        refresh();
        return;
    }
    showVideo();
}

void ReviveOffer::showVideo() {
    m_step = Step::Watching;
    const bool asked = request.Show("Revive", [this] { m_step = Step::Paid; });
    // Completed within the call, or not asked at all.
    if (!asked && m_step == Step::Watching) m_step = Step::Offered;
    refresh();
}

void ReviveOffer::ReviveWithGems() {
    shell::PFM_GamePlay* level = Level.get();
    shell::SaveData* save = shell::SaveData::Instance.get();
    if (m_step != Step::Offered || !level || !save || !level->ReviveAvailable()) return;
    const int price = level->ReviveGemPrice;
    if (price <= 0 || save->OtherCurrency < price) {
        Log::info("Revive: not enough gems (" + std::to_string(save->OtherCurrency) + " of " + std::to_string(price) + ")");
        return;
    }
    save->OtherCurrency -= price;
    if (!shell::PFM_SaveSystem::SaveProgress()) {
        save->OtherCurrency += price;
        Log::error("Revive: the gems could not be saved as spent, so none were taken");
        return;
    }
    m_gemsPaid = price;
    shell::EventsManager::ResourceSpentEvent(shell::ResourceName(shell::CurrencyTypes::Other), price, "revive",
                                             "level_" + std::to_string(level->currentLevel));
    m_step = Step::Paid;
    // The level-failed interstitial may be opening: the top comes back once it has closed.
    if (!AdsManager::IsFullScreenAdActive()) bringBack();
    refresh();
}

void ReviveOffer::bringBack() {
    m_step = Step::Offered;
    shell::PFM_GamePlay* level = Level.get();
    const bool back = level && level->GameEnded && !level->reviveUsed && BringBack && BringBack();
    if (back) {
        m_gemsPaid = 0;
        level->ContinueAfterRevive();
        return;
    }
    Log::warning("Revive: the match is over, the player's top cannot come back");
    if (m_gemsPaid > 0) {
        // Paid for nothing: the gems go back.
        if (shell::SaveData* save = shell::SaveData::Instance.get()) {
            save->OtherCurrency += m_gemsPaid;
            shell::PFM_SaveSystem::SaveProgress();
        }
        m_gemsPaid = 0;
    }
}

void ReviveOffer::refresh() {
    shell::PFM_GamePlay* level = Level.get();
    const shell::SaveData* save = shell::SaveData::Instance.get();
    const int gems = save ? save->OtherCurrency : 0;
    const int price = level ? level->ReviveGemPrice : 0;
    if (ui::Text* line = VideoLine.get()) {
        const bool waiting = m_step == Step::WaitingForAd || (m_step == Step::Paid && m_gemsPaid == 0);
        line->setText(waiting ? "AFTER THE AD" : videoReady(false) ? "VIDEO" : "NO VIDEO");
    }
    if (ui::Text* balance = GemBalance.get())
        balance->setText("YOU HAVE " + std::to_string(gems) + (gems == 1 ? " GEM" : " GEMS"));
    if (ui::Button* pay = GemButton.get()) {
        pay->object().setActive(price > 0);
        pay->setInteractable(m_step == Step::Offered && gems >= price);
    }
}

void ReviveOffer::update() {
    shell::PFM_GamePlay* level = Level.get();
    ui::Button* offer = level ? level->ReviveButton.get() : nullptr;
    const bool shown = offer && offer->object().activeSelf();
    if (m_step == Step::WaitingForAd && !AdsManager::IsFullScreenAdActive()) showVideo();
    if (m_step == Step::Watching && !AdsManager::IsFullScreenAdActive()) {
        // Closed before its end: the offer can be taken again (a late completion still pays).
        m_step = Step::Offered;
    }
    if (m_step == Step::Paid && !AdsManager::IsFullScreenAdActive()) bringBack();
    if (!shown) return;
    // The match ended meanwhile (a last rival stood alone): nothing to come back to.
    if (m_step == Step::Offered && level->CanRevive && !level->CanRevive()) {
        offer->object().setActive(false);
        return;
    }
    refresh();
}

void PlayAgain::Play() { levelAgain(Level.get()); }

void ReviveOffer::onDisable() {
    request.Cancel();
    m_step = Step::Offered;
    m_videoAskedAt = -1e9;
}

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
    level.GameWinLevelText = uiText(win.panel, "LevelText", kCentre, vec2(0, 110), vec2(500, 34), 28, "");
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
    level.GameLooseLevelText = uiText(loss.panel, "LevelText", kCentre, vec2(0, 110), vec2(500, 34), 28, "");
    uiButton(loss.panel, "MenuButton", vec2(-120, -160), vec2(200, 64), "MENU")
        ->bind(&level, &PFM_GamePlay::LoadMainMenu);
    ui::Button* retry = uiButton(loss.panel, "RetryButton", vec2(120, -160), vec2(200, 64), "RETRY", {.color = pal::go});
    retry->bind(again, &PlayAgain::Play);
    retry->setPrimary(true);
    level.GameLooseDialogue = loss.root;

    SceneObject* reward = uiElement(canvas, "RewardPanel", kCentre, vec2(0, 60), vec2(360, 72));
    reward->addComponent<ui::Image>(pal::strip)->setSprite("rounded");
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
    // lies above the dialogues rather than inside one. The ring pays with a
    // video, the button beside it with gems.
    ui::Button* offer = uiButton(canvas, "ReviveButton", vec2(-110, -45), vec2(130, 130), "", {.color = pal::strip});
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
    // The labels after the ring, so they are drawn over it.
    uiText(&offer->object(), "Caption", kCentre, vec2(0, 10), vec2(130, 40), 26, "REVIVE");
    revive->VideoLine = uiText(&offer->object(), "VideoLine", kCentre, vec2(0, -20), vec2(104, 24), 15, "VIDEO");
    const int price = level.ReviveGemPrice;
    const std::string gemLabel = "REVIVE: " + std::to_string(price) + (price == 1 ? " GEM" : " GEMS");
    ui::Button* gems = uiButton(&offer->object(), "GemButton", vec2(220, 14), vec2(210, 64), gemLabel.c_str(),
                                {.color = pal::plain, .fontSize = 26});
    gems->bind(revive, &ReviveOffer::ReviveWithGems);
    revive->GemButton = gems;
    revive->GemBalance = uiText(&offer->object(), "GemBalance", kCentre, vec2(220, -40), vec2(260, 30), 22, "");
    revive->GemBalance->setColor({0.55f, 0.9f, 1, 1});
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
