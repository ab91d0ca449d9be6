/*
 * Connects the main menu's buttons to the shell's services and keeps its coin and level labels in
 * step with the save record. onEnable() restores the time scale, subscribes and starts
 * initialisation; setUp() completes the menu when the manager's event arrives, and onDisable()
 * takes the subscriptions back. SaveData::Instance is the shared state: purchases, free coins and
 * a reset all reach the labels through showCoins().
 */
#include "shell/menus/PFM_MainMenu.h"

#include <string>

#include "engine/core/Saturating.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "sdk/native/NativeServices.h"
#include "shared/ConsentDialogue.h"
#include "shared/SharedUtils.h"
#include "shell/ads/AdsManager.h"
#include "shell/ads/EventsManager.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/core/GameManager.h"
#include "shell/flow/PFM_InterfaceController.h"
#include "shell/rating/RateSystem.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/save/SaveData.h"
#include "shell/settings/PFMSettings.h"
#include "shell/store/PFM_StoreManager.h"

namespace shell {

using shared::SharedUtils;

namespace {
void setActive(const engine::WeakRef<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* s = o.get()) s->setActive(active);
}
void playSound(SoundType type) {
    if (GameManager::Instance()->IsSFXControllerAvailable()) PFM_SFXController::Instance()->PlaySingleSFX(type);
}
// A missing controller is logged and returned as null, so the callers play their click, hide the
// spotlight video and stay on the menu.
PFM_InterfaceController* screens() {
    PFM_InterfaceController* c = PFM_InterfaceController::Instance();
    if (!c) engine::Log::warning("No interface controller in the scene: the screen stays");
    return c;
}
} // namespace

void PFM_MainMenu::click() { playSound(SoundType::ButtonPressed); }

void PFM_MainMenu::onEnable() {
    // The time scale is global and a level can be left while it is frozen or slowed, so the menu
    // puts it back before anything waits on scaled time.
    engine::Time::setTimeScale(PFMSettings::Instance().DefaultTimeScale);
    engine::Time::setTargetFrameRate(60);
    GameManager* gm = GameManager::Instance();
    // Added before InitializeGame(), so an event raised inside that call still reaches setUp().
    gm->OnGameInitialized.add([this] { setUp(); }, this);
    gm->InitializeGame();

    if (PFMSettings::GetPlacementByName(shared::PlacementNames::MainMenu)) {
        // The flag is used up by the first menu, which opens without the interstitial and the
        // spotlight video. Later menus ask for both; the banner is asked for either way.
        if (gm->FirstLaunch) {
            gm->FirstLaunch = false;
        } else {
            AdsManager::ShowAds(shared::PlacementNames::MainMenu);
            AdsManager::ShowSpotlightVideo();
        }
        AdsManager::ShowBanner();
    } else {
        SharedUtils::ShowWarning_PFM(std::string("Placement not defined for ") + "MainMenu" + " in PFMSettings !");
    }
    if (gm->IsSFXControllerAvailable()) PFM_SFXController::Instance()->PlayMusicLoop(SoundType::MenusMusic);
    // A purchase changes the balance this menu shows.
    if (PFM_StoreManager* store = PFM_StoreManager::Instance())
        store->OnBalanceChanged.add([this] { showCoins(); }, this);
}

void PFM_MainMenu::onDisable() {
    // A video still playing when the menu goes pays nothing, now or later.
    freeCoinsVideo.Cancel();
    // The callbacks hold a plain `this`, so one left behind could run on a menu that no longer
    // exists. The pointer also serves as the key that finds them.
    GameManager::Instance()->OnGameInitialized.removeAll(static_cast<const void*>(this));
    if (PFM_StoreManager* store = PFM_StoreManager::Instance()) {
        store->OnBalanceChanged.removeAll(static_cast<const void*>(this));
    }
}

void PFM_MainMenu::setUp() {
    GameManager* gm = GameManager::Instance();
    // Set-up belongs to one event; the subscription goes first, so a repeated event does not run
    // it again.
    gm->OnGameInitialized.removeAll(static_cast<const void*>(this));
    setActive(SettingsScreen, false);
    // Without a save record the manager keeps the player it already has.
    if (const SaveData* save = SaveData::Instance.get()) gm->CurrentPlayer = save->LastPlayer;
    showCoins();
    const PFMSettings& s = PFMSettings::Instance();
    if (s.Platform == shared::Platforms::UDP) {
        setActive(MainMenuUI.GameStore, false);
        setActive(MainMenuUI.RateUs, false);
        setActive(MainMenuUI.MoreGames, false);
    }
    if (s.ProjectStage == Stage::PRODUCTION) setActive(MainMenuUI.Reset, false);
    setActive(FreeCoins, AdsManager::IsRewardVideoAvailable());
}

void PFM_MainMenu::showCoins() {
    // A missing record shows as 0 coins and level 1 and is not reported, since the labels may be
    // drawn before there is one.
    const SaveData* save = SaveData::Instance.get();
    if (engine::ui::Text* t = CoinsAmount.get()) t->setText(std::to_string(save ? save->Coins : 0));
    if (engine::ui::Text* t = LevelAmount.get()) t->setText("LEVEL " + std::to_string(save ? save->Level : 1));
}

void PFM_MainMenu::PlayGame() {
    click();
    AdsManager::HideSpotlightVideo();
    if (PFM_InterfaceController* c = screens()) c->StartGamePlay();
}

void PFM_MainMenu::PlayerSelection() {
    click();
    AdsManager::HideSpotlightVideo();
    if (PFM_InterfaceController* c = screens()) c->StartPlayerSelection();
}

void PFM_MainMenu::FreeCoinsVideo() {
    freeCoinsVideo.Show("GiveFreeCoins", [this] { GiveFreeCoins(); });
}

void PFM_MainMenu::GiveFreeCoins() {
    // Drawn once and kept, because the balance, the analytics and the message must all name the
    // same number. A draw of 10 pays 40, and a draw of 20 pays 50.
    const int amount = engine::Random::range(10, 30) + 30;
    SaveData* save = SaveData::Instance.get();
    if (!save) {
        SharedUtils::Log("No save data: the free coins are not paid", SharedUtils::MessageSource::PFM,
                         SharedUtils::MessageTypes::Error);
        return;
    }
    // A balance near the int limit stops at the limit instead of wrapping to a negative one.
    save->Coins = engine::saturatingAdd(save->Coins, amount);
    EventsManager::ResourceAddedEvent(ResourceName(CurrencyTypes::Coins), amount, "video", "free_coins");
    playSound(SoundType::VirtualItemPurchased);
    sdk::native::NativeServices::get().ShowMessage("You Got Coins",
                                                   "You received " + std::to_string(amount) + " free coins.", "Ok");
    PFM_SaveSystem::SaveProgress();
    showCoins();
}

void PFM_MainMenu::ShareGame() {
    const std::string text = std::string(engine::AppInfo::productName()) + kShareSentence;
    // The result can arrive later, so the callback captures nothing of the menu and looks the
    // services up again, allowing for none. A share that was not completed gets no thanks.
    sdk::native::NativeServices::get().Share(text, ShareLink(), [](sdk::native::ShareResult result) {
        if (result != sdk::native::ShareResult::Done) return;
        if (auto* native = sdk::native::NativeServices::find())
            native->ShowMessage("Share Successfull", "Thank you for sharing our game.", "Ok");
    });
}

// Tries the rating address first, then a store page built from the bundle identifier. An empty
// result is allowed: the text is then shared without a link.
std::string PFM_MainMenu::ShareLink() {
    const std::string rate = PFMSettings::GetRateUsURL();
    if (rate.starts_with("https://") || rate.starts_with("http://")) return rate;
    const std::optional<shared::ProjectInfo> info = PFMSettings::GetProjectInfo();
    if (!info || info->BundleIdentifier.empty()) {
        SharedUtils::Log("No store page and no bundle identifier: the share carries no link",
                         SharedUtils::MessageSource::PFM, SharedUtils::MessageTypes::Warning);
        return {};
    }
    return SharedUtils::GooglePlayPage(info->BundleIdentifier);
}

void PFM_MainMenu::RateGame() {
    // The kit's star rating first; four or five stars go on to the store's
    // review (RateSystem::ShowStoreReview, the game's answer to a good rating).
    // UDP has no store to rate on (the button is hidden there).
    if (PFMSettings::GetPlatform() == shared::Platforms::UDP) return;
    RateSystem::ShowRatePopup();
}

void PFM_MainMenu::OpenMoreGames() {
    click();
    // The address is optional; without one the button only clicks.
    if (auto url = PFMSettings::GetMoreGamesURL()) engine::AppInfo::openURL(*url);
}

void PFM_MainMenu::OpenGameStore() {
    if (PFM_StoreManager* store = PFM_StoreManager::Instance()) {
        store->OpenStore(false);
        return;
    }
    click();
    SharedUtils::Log("No store in this game; nothing to open", SharedUtils::MessageSource::PFM,
                     SharedUtils::MessageTypes::Warning);
}

void PFM_MainMenu::PrivacyDialogue() {
    click();
    // The dialogue is looked up on each press, so a game without one gets a log entry instead of a
    // null call.
    if (shared::ConsentDialogue* dialogue = shared::ConsentDialogue::Instance()) {
        dialogue->ShowConsentDialogue();
        return;
    }
    SharedUtils::Log("No consent dialogue in this game; nothing to show",
                     SharedUtils::MessageSource::PFM, SharedUtils::MessageTypes::Info);
}

void PFM_MainMenu::Leaderboard() { click(); }

void PFM_MainMenu::OpenSettingsScreen() {
    click();
    setActive(SettingsScreen, true);
}

void PFM_MainMenu::CloseSettingsScreen() {
    click();
    setActive(SettingsScreen, false);
}

void PFM_MainMenu::OpenExitScreen() {
    click();
    setActive(ExitScreen, true);
}

void PFM_MainMenu::CloseExitScreen() {
    click();
    setActive(ExitScreen, false);
}

void PFM_MainMenu::ExitGame() { engine::AppInfo::quit(); }

void PFM_MainMenu::ResetGame() {
    // Holding the pointer keeps the old record alive even if ResetProgress() replaces the shared
    // one, which is what makes the way back below possible.
    const std::shared_ptr<SaveData> before = SaveData::Instance;
    if (!PFM_SaveSystem::ResetProgress()) {
        // The old progress is still the stored one; in memory too, or the next
        // save would write the fresh record over it. Say so, and show it as it is.
        if (before) SaveData::Instance = before;
        sdk::native::NativeServices::get().ShowMessage(
            "Reset Failed", "Your progress could not be reset. It is kept as it was.", "Ok");
        // The labels need no redraw on this path: they were drawn from the old record, which is in
        // place again.
        return;
    }
    // The labels follow the fresh record, so the menu never shows the old balance.
    GameManager::Instance()->CurrentPlayer = SaveData::Instance ? SaveData::Instance->LastPlayer : 0;
    // Called after the reset has gone through, so it reads the new record; with none at all it
    // falls back to 0 coins and level 1.
    showCoins();
}

} // namespace shell
