#pragma once
// The player selection: browse the selectable players (the skins of the
// player's top), unlock them by level, with coins or with a rewarded video,
// choose one and play. The choice is stored as SaveData::LastPlayer and
// handed to the game manager as CurrentPlayer.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/WeakRef.h"
#include "shell/ads/RewardedVideoRequest.h"

namespace engine::ui {
class Button;
class Text;
} // namespace engine::ui

namespace shell {

struct SaveData;

enum class ItemPurchaseTypes : int { None = 0, LevelBased = 1, VirtualItem = 2 };

class PFM_PlayerSelection : public engine::Component {
public:
    struct PlayerAttributes {
        std::string PlayerName;
        engine::WeakRef<engine::SceneObject> PlayerObject;
        std::string PlayerInfo;
        ItemPurchaseTypes PurchaseType = ItemPurchaseTypes::None;
        int VirtualItemPrice = 0;
        int LevelRequired = 0;

        const std::string& GetPlayerName() const { return PlayerName; }
        bool LevelBasedUnlock() const { return PurchaseType == ItemPurchaseTypes::LevelBased; }
        bool VirtualItemBasedUnlock() const { return PurchaseType == ItemPurchaseTypes::VirtualItem; }
    };

    // Scene data.
    bool EnablePlayerInfo = true;
    std::vector<PlayerAttributes> Players;
    engine::WeakRef<engine::ui::Text> PlayerName;
    engine::WeakRef<engine::SceneObject> PlayerInfoObject;
    engine::WeakRef<engine::ui::Text> PlayerInfoText;
    engine::WeakRef<engine::ui::Text> CoinsAmount;
    engine::WeakRef<engine::ui::Button> PurchaseButton_Virtual;
    // Its click is bound in the scene data to UnlockByAdPlayer.
    engine::WeakRef<engine::ui::Button> adButtonUnlockPlayer;
    engine::WeakRef<engine::ui::Text> PurchaseAmount_Virtual;
    engine::WeakRef<engine::ui::Button> NextPlayer;
    engine::WeakRef<engine::ui::Button> PreviousPlayer;
    engine::WeakRef<engine::SceneObject> ChoosePlayer;
    engine::WeakRef<engine::SceneObject> PlayersParent;
    engine::WeakRef<engine::SceneObject> playButton;

    // The browsed player, and the visits counted for the interstitial.
    int currentPlayer = 0;
    int AdCounter = 0;

    void SelectPrevious();
    void SelectNext();
    void SelectPlayer();
    void PurchasePlayer(ItemPurchaseTypes purchaseType);
    void UnlockByAdPlayer();
    void PlayGame();
    void BackButton();

    // The browsed player may be played: free, its level reached, or unlocked.
    bool IsUnlocked(int index) const;
    void GetPlayerInfo();

    void onEnable() override;
    void onDisable() override;

private:
    // The player at `index` becomes the chosen one (saved by the caller).
    void choose(SaveData& save, int index);
    void setUp();
    void reconcile();
    void showCoins();
    void UnlockPlayerByAd(int index);

    // The purchase button's one run-time binding, so a refresh never stacks a second.
    engine::ListenerId purchaseBinding = 0;
    RewardedVideoRequest unlockVideo;
};

} // namespace shell
