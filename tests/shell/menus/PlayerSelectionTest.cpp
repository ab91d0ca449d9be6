/*
 * Walks the player selection screen: browsing, unlocking by level, coins or video, and choosing
 * who is played. open() goes straight to that screen and browseTo() moves along with the screen's
 * own next and previous steps. Unlocks and choices are checked in the live game state and in the
 * save file, because a choice that is not stored would be lost at the next start. The checks rely
 * on four players, indexed 0 to 3, and on a starting balance of 100 coins.
 */
#include "shell/menus/MenuFixture.h"

namespace shelltest {
namespace {

using adstest::FakeMediation;

class PlayerSelectionTest : public MenuFixture {
protected:
    void open() {
        // With this preference set, build() ends on the selection screen instead of the main menu,
        // so it has to be written first.
        engine::Preferences::setInt("LoadPlayerSelec", 1);
        build();
        ASSERT_TRUE(on(selectionScreen));
    }
    // Steps one player at a time, so the buttons and labels refresh as they do for a player. The
    // index must lie between 0 and 3: browsing stops at the ends, and a target beyond them would
    // keep the loop running.
    void browseTo(int index) {
        while (selection->currentPlayer < index) selection->SelectNext();
        while (selection->currentPlayer > index) selection->SelectPrevious();
    }
    bool unlockedOnDisk(int index) { return onDisk().PlayersData.at(std::size_t(index)).isUnlocked; }
};

TEST_F(PlayerSelectionTest, AFreshSaveUnlocksOnlyTheFirstPlayerAndChoosesIt) {
    open();
    const shell::SaveData disk = onDisk();
    // Asserted and not merely expected, because the lines below index into this vector.
    ASSERT_EQ(disk.PlayersData.size(), 4u);
    EXPECT_TRUE(disk.PlayersData[0].isUnlocked);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_FALSE(disk.PlayersData[i].isUnlocked);
    EXPECT_EQ(shell::PFMSettings::GetTotalPlayers(), 4);
    EXPECT_EQ(game().CurrentPlayer, 0);
    EXPECT_EQ(playerName->text(), "CRIMSON");
    EXPECT_FALSE(on(choose)) << "the chosen player is offered again";
    EXPECT_TRUE(on(play));
    EXPECT_TRUE(on(selection->Players[0].PlayerObject.get()));
    EXPECT_FALSE(on(selection->Players[1].PlayerObject.get()));
}

TEST_F(PlayerSelectionTest, BrowsingStopsAtBothEnds) {
    open();
    EXPECT_FALSE(previous->interactable());
    EXPECT_TRUE(next->interactable());
    browseTo(3);
    EXPECT_FALSE(next->interactable());
    EXPECT_TRUE(previous->interactable());
    // Calls the method directly, past the disabled button, so the limit has to hold in the code
    // and not just in the interface.
    selection->SelectNext();
    EXPECT_EQ(selection->currentPlayer, 3);
    EXPECT_TRUE(on(selection->Players[3].PlayerObject.get()));
    EXPECT_FALSE(on(selection->Players[0].PlayerObject.get()));
}

TEST_F(PlayerSelectionTest, ALevelPlayerUnlocksByItselfAtItsLevel) {
    // One level short of the 3 that player 1 needs.
    progress().Level = 2;
    open();
    browseTo(1);
    EXPECT_FALSE(selection->IsUnlocked(1));
    EXPECT_TRUE(on(info));
    EXPECT_EQ(infoText->text(), "Reach level 3 to unlock.");
    EXPECT_FALSE(on(choose));
    EXPECT_FALSE(on(&purchase->object()));
    EXPECT_TRUE(on(play)) << "a level player hides play";
    selection->SelectPlayer();
    EXPECT_EQ(game().CurrentPlayer, 0) << "a locked player was chosen";

    progress().Level = 3;
    // Raising the level changes nothing on screen by itself; this refresh notices that the level
    // is reached and unlocks the player.
    selection->GetPlayerInfo();
    EXPECT_TRUE(selection->IsUnlocked(1));
    EXPECT_FALSE(on(info));
    EXPECT_TRUE(on(choose));
    selection->SelectPlayer();
    EXPECT_EQ(game().CurrentPlayer, 1);
    EXPECT_EQ(onDisk().LastPlayer, 1);
    EXPECT_FALSE(on(choose));
}

// A player just bought is chosen at once (in the same write), so PLAY starts with it.
TEST_F(PlayerSelectionTest, CoinsBuyAPlayerWhenTheyReachThePriceAndChooseIt) {
    open();
    browseTo(2);
    EXPECT_TRUE(on(&purchase->object()));
    EXPECT_FALSE(on(play)) << "a locked coins player keeps play";
    EXPECT_EQ(price->text(), "100");
    // The price equals the starting balance, 100 against 100, so this is the smallest balance that
    // passes, and it leaves 0.
    purchase->onClick.invoke();
    EXPECT_EQ(progress().Coins, 0);
    EXPECT_TRUE(unlockedOnDisk(2));
    EXPECT_EQ(alertShown(), "Player Unlocked: You have unlocked Lime.");
    EXPECT_EQ(selectionCoins->text(), "0");
    EXPECT_FALSE(on(choose)) << "offered to choose what is chosen already";
    EXPECT_TRUE(on(play));
    EXPECT_FALSE(on(&purchase->object()));
    EXPECT_EQ(game().CurrentPlayer, 2) << "the bought player is not the one played";
    EXPECT_EQ(onDisk().LastPlayer, 2);
}

TEST_F(PlayerSelectionTest, AShortBalanceIsRefusedAndChangesNothing) {
    open();
    // Player 3 costs 101, one coin more than the balance. The message names the full price, not
    // the one coin that is missing.
    browseTo(3);
    purchase->onClick.invoke();
    EXPECT_EQ(alertShown(), "Purchase Failed: You need 101 coins to buy this item.");
    EXPECT_EQ(progress().Coins, 100);
    EXPECT_FALSE(unlockedOnDisk(3));
    EXPECT_TRUE(on(&purchase->object()));
}

TEST_F(PlayerSelectionTest, APurchaseIsChargedOnceHoweverOftenBoundOrPressed) {
    // Enough for ten purchases at 100 each, so a repeated charge would not be stopped by an empty
    // balance but would show up as 800 or less.
    progress().Coins = 1000;
    open();
    browseTo(2);
    // Refreshes bind the button again; presses come twice.
    selection->GetPlayerInfo();
    selection->GetPlayerInfo();
    purchase->onClick.invoke();
    purchase->onClick.invoke();
    // This call does not pass through the button, so the refusal must come from the player being
    // unlocked already.
    selection->PurchasePlayer(shell::ItemPurchaseTypes::VirtualItem);
    EXPECT_EQ(progress().Coins, 900);
    EXPECT_EQ(onDisk().Coins, 900);
    EXPECT_EQ(native().QueuedAlerts(), 1);
}

TEST_F(PlayerSelectionTest, AVideoUnlocksAndChoosesThePlayerBrowsedWhenItWasAskedFor) {
    FakeMediation ads;
    open();
    browseTo(2);
    EXPECT_TRUE(on(&adUnlock->object()));
    adUnlock->onClick.invoke();
    // The browsed player changes while the video runs. The reward must still go to player 2, so
    // the request has to remember its player and not read the current index on completion.
    browseTo(3);
    FakeMediation::CompleteRewardedVideo();
    EXPECT_TRUE(unlockedOnDisk(2));
    EXPECT_FALSE(unlockedOnDisk(3));
    EXPECT_EQ(progress().Coins, 100) << "a video unlock cost coins";
    EXPECT_EQ(alertShown(), "");
    EXPECT_EQ(game().CurrentPlayer, 2);
    EXPECT_EQ(onDisk().LastPlayer, 2);
    // Back on it: chosen, nothing to buy.
    browseTo(2);
    EXPECT_FALSE(on(choose));
    EXPECT_TRUE(on(play));
    EXPECT_FALSE(on(&adUnlock->object()));
    // A second completion pays nothing more.
    browseTo(3);
    FakeMediation::CompleteRewardedVideo();
    EXPECT_FALSE(unlockedOnDisk(3));
}

TEST_F(PlayerSelectionTest, WithoutAVideoToShowTheVideoButtonStaysHidden) {
    open();
    browseTo(2);
    EXPECT_FALSE(on(&adUnlock->object()));
    EXPECT_TRUE(on(&purchase->object()));
}

TEST_F(PlayerSelectionTest, AStoredPlayerOutOfRangeFallsBackToTheFirst) {
    // One value lies above the last index, 3, and one below zero, so both ends of the range check
    // are covered.
    for (int stored : {7, -2}) {
        progress().LastPlayer = stored;
        shell::PFM_SaveSystem::SaveProgress();
        open();
        EXPECT_EQ(selection->currentPlayer, 0);
        EXPECT_EQ(game().CurrentPlayer, 0);
        EXPECT_EQ(playerName->text(), "CRIMSON");
        // Takes down all the objects of this round, the screens' owner included, so the next
        // open() builds a new set.
        for (auto* o : {menuScreen, selectionScreen, gameplayScreen, &screens->object()}) engine::destroyImmediate(o);
    }
}

TEST_F(PlayerSelectionTest, VisitsOneFourAndSevenAskForTheInterstitial) {
    FakeMediation ads;
    build();
    std::vector<int> asked;
    for (int visit = 1; visit <= 7; ++visit) {
        // Emptied on each visit, so a match below belongs to this visit. The main menu's own
        // interstitial carries another name and is not counted.
        ads.calls.clear();
        screens->StartPlayerSelection();
        for (const auto& c : ads.calls)
            if (c == "ShowInterstitial PlayerSelection ADMOB 0") asked.push_back(visit);
        screens->StartMainMenuOpen();
    }
    // Every third visit counting from the first: visit 4 comes three after visit 1, and visit 7
    // three after visit 4.
    EXPECT_EQ(asked, (std::vector<int>{1, 4, 7}));
}

TEST_F(PlayerSelectionTest, PlayAndBackSwitchScreens) {
    open();
    selection->PlayGame();
    EXPECT_TRUE(on(gameplayScreen));
    EXPECT_FALSE(on(selectionScreen));
    screens->StartGmToPlayer(shell::Scenes::GamePlay);
    selection->BackButton();
    EXPECT_TRUE(on(menuScreen));
    EXPECT_FALSE(on(selectionScreen));
}

} // namespace
} // namespace shelltest
