/*
 * Runs the screen where players are browsed, unlocked and chosen. Enabling it waits for the game's
 * initialization, after which setUp checks the stored choice, fits the saved unlock list to the
 * players and draws the screen. From then on currentPlayer is the browsed index, and browsing,
 * buying and the video reward change state first and then call GetPlayerInfo, which redraws the
 * controls from that index and the save. The same index addresses both Players and
 * SaveData::PlayersData, so the order of the two lists must stay matched.
 */
#include "shell/menus/PFM_PlayerSelection.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Saturating.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/native/NativeServices.h"
#include "shared/SharedUtils.h"
#include "shell/ads/AdsManager.h"
#include "shell/ads/EventsManager.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/core/GameManager.h"
#include "shell/flow/PFM_InterfaceController.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/save/SaveData.h"
#include "shell/settings/PFMSettings.h"
#include "shell/store/CurrencyTypes.h"

namespace shell {

using shared::SharedUtils;

namespace {
void setActive(const engine::WeakRef<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* s = o.get()) s->setActive(active);
}
// For a component, the object that carries it is switched, not the component itself. A SceneObject
// reference picks the plain overload above, because a non-template match is preferred.
template <class T>
void setActive(const engine::WeakRef<T>& c, bool active) {
    if (T* t = c.get()) t->object().setActive(active);
}
void playSound(SoundType type) {
    if (GameManager::Instance()->IsSFXControllerAvailable()) PFM_SFXController::Instance()->PlaySingleSFX(type);
}
void click() { playSound(SoundType::ButtonPressed); }
// Works byte by byte on its own copy. The lambda takes unsigned char because toupper is undefined
// for a negative char value.
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}
void alert(const std::string& title, const std::string& message) {
    sdk::native::NativeServices::get().ShowMessage(title, message, "Ok");
}
} // namespace

// The listener is added before InitializeGame is called, so an event raised inside that call still
// reaches setUp.
void PFM_PlayerSelection::onEnable() {
    GameManager* gm = GameManager::Instance();
    gm->OnGameInitialized.add([this] { setUp(); }, this);
    gm->InitializeGame();
    // The counter runs in a cycle of three visits: visit 0 shows the ad, visit 1 shows none, visit
    // 2 shows none and resets the counter. The ad therefore comes on the 1st, 4th and 7th enable
    // of this component.
    const int visit = AdCounter++;
    if (visit == 0) AdsManager::ShowAds(shared::PlacementNames::PlayerSelection);
    if (visit == 2) AdCounter = 0;
}

// Takes back what enabling and browsing left pending: the unlock video request and the
// initialization listener, whose lambda holds this.
void PFM_PlayerSelection::onDisable() {
    unlockVideo.Cancel();
    GameManager::Instance()->OnGameInitialized.removeAll(static_cast<const void*>(this));
}

void PFM_PlayerSelection::setUp() {
    GameManager* gm = GameManager::Instance();
    // One run per enable is enough; a later initialization event would otherwise throw the
    // browsing back to the stored player.
    gm->OnGameInitialized.removeAll(static_cast<const void*>(this));
    int last = SaveData::Instance ? SaveData::Instance->LastPlayer : 0;
    // With 5 players the valid range is 0 to 4, so a stored 7 becomes 0. The corrected LastPlayer
    // is only changed in memory here; the SaveProgress call in reconcile writes it.
    if (last < 0 || last >= int(Players.size())) {
        // A save from a build with more players, or a damaged one: the free player.
        engine::Log::warning("Stored player " + std::to_string(last) + " is not among the " +
                             std::to_string(Players.size()) + " players; player 0 is chosen");
        last = 0;
        if (SaveData::Instance) SaveData::Instance->LastPlayer = 0;
    }
    gm->CurrentPlayer = last;
    currentPlayer = last;
    setActive(PlayersParent, true);
    showCoins();
    reconcile();
    GetPlayerInfo();
}

// Brings the unlock list up to the number of players. An empty list gets one entry per player, the
// first built with true and the rest with false. A shorter one is padded with false, so 3 saved
// entries and 5 players add two. A longer list is left as it is, which keeps entries for players
// this build does not have.
void PFM_PlayerSelection::reconcile() {
    PFMSettings::SetTotalPlayers(int(Players.size()));
    SaveData* save = SaveData::Instance.get();
    if (!save) return;
    if (save->PlayersData.empty()) {
        for (std::size_t i = 0; i < Players.size(); ++i) save->PlayersData.emplace_back(i == 0);
    }
    while (save->PlayersData.size() < Players.size()) save->PlayersData.emplace_back(false);
    PFM_SaveSystem::SaveProgress();
}

void PFM_PlayerSelection::showCoins() {
    const SaveData* save = SaveData::Instance.get();
    if (engine::ui::Text* t = CoinsAmount.get()) t->setText(std::to_string(save ? save->Coins : 0));
}

// Only VirtualItem reads the unlock list, so a flag set there changes nothing for the other two
// types. Without a save, just the None players count as unlocked.
bool PFM_PlayerSelection::IsUnlocked(int index) const {
    if (index < 0 || index >= int(Players.size())) return false;
    const PlayerAttributes& p = Players[std::size_t(index)];
    const SaveData* save = SaveData::Instance.get();
    switch (p.PurchaseType) {
    case ItemPurchaseTypes::None: return true;
    case ItemPurchaseTypes::LevelBased: return save && save->Level >= p.LevelRequired;
    case ItemPurchaseTypes::VirtualItem:
        return save && std::size_t(index) < save->PlayersData.size() && save->PlayersData[std::size_t(index)].isUnlocked;
    }
    return false;
}

// Every control is first put into the state for an unlocked player, then the locked case opens
// what it needs. That way nothing is left over from the player browsed before.
void PFM_PlayerSelection::GetPlayerInfo() {
    const int count = int(Players.size());
    if (count == 0) {
        engine::Log::error("No players have been assigned to the player selection");
        return;
    }
    currentPlayer = std::clamp(currentPlayer, 0, count - 1);
    // The info panel is for locked players only; opened below when it applies.
    setActive(PlayerInfoObject, false);
    for (int i = 0; i < count; ++i) setActive(Players[std::size_t(i)].PlayerObject, i == currentPlayer);
    const PlayerAttributes& p = Players[std::size_t(currentPlayer)];
    if (engine::ui::Text* t = PlayerName.get()) t->setText(upper(p.PlayerName));

    setActive(PurchaseButton_Virtual, false);
    setActive(adButtonUnlockPlayer, false);
    setActive(playButton, true);
    // The id 0 means that nothing is bound. The old listener goes before a new one is added below,
    // so one press makes one purchase call.
    if (engine::ui::Button* b = PurchaseButton_Virtual.get(); b && purchaseBinding) b->onClick.remove(purchaseBinding);
    purchaseBinding = 0;

    // With locking turned off this block is skipped, and each player is shown with the play button
    // and without purchase controls.
    if (PFMSettings::GetLockPlayers()) {
        if (IsUnlocked(currentPlayer)) {
            // Choosing is offered only when the browsed player is not already the chosen one.
            setActive(ChoosePlayer, currentPlayer != GameManager::Instance()->CurrentPlayer);
        } else {
            setActive(ChoosePlayer, false);
            if (EnablePlayerInfo) setActive(PlayerInfoObject, true);
            if (engine::ui::Text* t = PlayerInfoText.get()) t->setText(p.PlayerInfo);
            if (p.PurchaseType == ItemPurchaseTypes::VirtualItem) {
                if (engine::ui::Button* b = PurchaseButton_Virtual.get()) {
                    purchaseBinding = b->onClick.add([this] { PurchasePlayer(ItemPurchaseTypes::VirtualItem); });
                    b->object().setActive(true);
                }
                // Nothing fakes an ad: without a video to show, only the coins remain.
                setActive(adButtonUnlockPlayer, AdsManager::IsRewardVideoAvailable());
                setActive(playButton, false);
                if (engine::ui::Text* t = PurchaseAmount_Virtual.get()) t->setText(std::to_string(p.VirtualItemPrice));
            }
        }
    }
    // The arrows stop at the ends of the list: with 3 players, index 0 disables previous and index
    // 2 disables next.
    if (engine::ui::Button* b = PreviousPlayer.get()) b->setInteractable(currentPlayer > 0);
    if (engine::ui::Button* b = NextPlayer.get()) b->setInteractable(currentPlayer < count - 1);
}

void PFM_PlayerSelection::SelectPrevious() {
    click();
    if (currentPlayer > 0) --currentPlayer;
    GetPlayerInfo();
}

void PFM_PlayerSelection::SelectNext() {
    click();
    // The size is converted to int before 1 is taken off. For an empty list that gives -1 and the
    // index stays put, where the unsigned size would wrap to a huge number.
    if (currentPlayer < int(Players.size()) - 1) ++currentPlayer;
    GetPlayerInfo();
}

void PFM_PlayerSelection::SelectPlayer() {
    click();
    // Only a player that may be played can be chosen, whatever the buttons show.
    if (!IsUnlocked(currentPlayer) && PFMSettings::GetLockPlayers()) return;
    // Without a save the choice is held by the game manager alone and is not stored.
    if (SaveData* save = SaveData::Instance.get()) {
        choose(*save, currentPlayer);
        PFM_SaveSystem::SaveProgress();
    } else {
        GameManager::Instance()->CurrentPlayer = currentPlayer;
    }
    setActive(ChoosePlayer, false);
}

// Buys the browsed player. Too few coins leads to a message and leaves balance and unlock flag
// alone; both outcomes then save and redraw.
void PFM_PlayerSelection::PurchasePlayer(ItemPurchaseTypes purchaseType) {
    if (purchaseType != ItemPurchaseTypes::VirtualItem || currentPlayer < 0 || currentPlayer >= int(Players.size()))
        return;
    const PlayerAttributes& p = Players[std::size_t(currentPlayer)];
    SaveData* save = SaveData::Instance.get();
    // A second press (or a stale binding) on a player already bought charges nothing.
    if (!save || !p.VirtualItemBasedUnlock() || IsUnlocked(currentPlayer)) return;
    if (save->Coins < p.VirtualItemPrice) {
        alert("Purchase Failed", "You need " + std::to_string(p.VirtualItemPrice) + " coins to buy this item.");
    } else {
        // The price is added as a negative amount: 120 coins and a price of 50 leave 70.
        save->Coins = engine::saturatingAdd(save->Coins, -p.VirtualItemPrice);
        if (std::size_t(currentPlayer) < save->PlayersData.size())
            save->PlayersData[std::size_t(currentPlayer)].isUnlocked = true;
        // A top just bought is the one the player means to play: chosen in the same write.
        choose(*save, currentPlayer);
        EventsManager::ResourceSpentEvent(ResourceName(CurrencyTypes::Coins), p.VirtualItemPrice, "player", p.PlayerName);
        playSound(SoundType::VirtualItemPurchased);
        alert("Player Unlocked", "You have unlocked " + p.PlayerName + ".");
    }
    // Runs after all changes, so balance, unlock flag and LastPlayer are written together, and the
    // redraw sees the player as unlocked and drops the purchase controls.
    PFM_SaveSystem::SaveProgress();
    showCoins();
    GetPlayerInfo();
}

void PFM_PlayerSelection::UnlockByAdPlayer() {
    // The player browsed now is the one the video unlocks, whatever is browsed when it ends.
    const int index = currentPlayer;
    unlockVideo.Show("PlayerUnlock", [this, index] { UnlockPlayerByAd(index); });
}

// The index comes from the time the video was requested and is checked again here. currentPlayer
// is left alone: if the video was started on player 2 and player 3 is browsed when it ends, 2 is
// unlocked and chosen while 3 stays on screen.
void PFM_PlayerSelection::UnlockPlayerByAd(int index) {
    SaveData* save = SaveData::Instance.get();
    if (!save || index < 0 || std::size_t(index) >= save->PlayersData.size()) return;
    save->PlayersData[std::size_t(index)].isUnlocked = true;
    choose(*save, index);
    PFM_SaveSystem::SaveProgress();
    GetPlayerInfo();
}

// The two values are set together so that the running game and the next setUp, which reads
// LastPlayer, agree.
void PFM_PlayerSelection::choose(SaveData& save, int index) {
    save.LastPlayer = index;
    GameManager::Instance()->CurrentPlayer = index;
}

// Browsing alone does not change GameManager::CurrentPlayer, so play goes on with the player last
// chosen.
void PFM_PlayerSelection::PlayGame() {
    click();
    AdsManager::HideSpotlightVideo();
    if (PFM_InterfaceController* c = PFM_InterfaceController::Instance()) c->StartGamePlay();
}

void PFM_PlayerSelection::BackButton() {
    click();
    // setUp shows this parent again on the next enable.
    setActive(PlayersParent, false);
    if (PFM_InterfaceController* c = PFM_InterfaceController::Instance()) c->StartMainMenuOpen();
}

} // namespace shell
