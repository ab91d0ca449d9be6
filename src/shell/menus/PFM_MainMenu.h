#pragma once
// The main menu: the coin balance, play, the player selection, free coins
// for a rewarded video, the store, share, rate, more games, settings, exit
// and reset.
// Buttons bind to the argument-less operations below.

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"
#include "shared/KitSceneRecords.h"
#include "shell/ads/RewardedVideoRequest.h"

namespace engine::ui {
class Text;
}

namespace shell {

class PFM_MainMenu : public engine::Component {
public:
    // Scene data.
    engine::WeakRef<engine::SceneObject> SettingsScreen;
    engine::WeakRef<engine::SceneObject> FreeCoins;
    engine::WeakRef<engine::SceneObject> ExitScreen;
    engine::WeakRef<engine::ui::Text> CoinsAmount;
    // The level the player is on, "LEVEL 3" (optional).
    engine::WeakRef<engine::ui::Text> LevelAmount;
    shared::MainMenu_UI MainMenuUI;

    static constexpr const char* kShareSentence = "\n Get this game now , It is awesome !";

    void PlayGame();
    void PlayerSelection();
    void FreeCoinsVideo();
    // The free-coins reward: 40 to 59 coins, paid once per completed video.
    void GiveFreeCoins();
    void ShareGame();
    // The link the share carries: the store page players rate the game on,
    // where that is a web address; otherwise (UDP, whose rating link is a
    // placeholder, or a page not fetched yet) the game's Google Play page,
    // by the active store's bundle identifier.
    static std::string ShareLink();
    void RateGame();
    void OpenMoreGames();
    // Opens the game's store, when it has one, without pausing.
    void OpenGameStore();
    void PrivacyDialogue();
    void Leaderboard();
    void OpenSettingsScreen();
    void CloseSettingsScreen();
    void OpenExitScreen();
    void CloseExitScreen();
    void ExitGame();
    void ResetGame();

    void onEnable() override;
    void onDisable() override;

private:
    void setUp();
    void showCoins();
    void click();

    RewardedVideoRequest freeCoinsVideo;
};

} // namespace shell
