/*
 * Plays levels from start to result and checks what the player sees, what is saved and what the ad
 * kit is told. Each test drives the controller through the game manager or its own button
 * handlers, then moves scaled time past the 2 s result delay where the dialogue matters. Coins
 * start at 100 in a fresh record, so expected totals are that sum plus rewards. Opening a result
 * slows time to 0.01, and this outlasts the level, so tests that play several set the scale back
 * between them. A FakeMediation in scope means a kit is present; without one, no video can be
 * offered.
 */
#include "shell/gameplay/LevelFixture.h"

#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "shared/AdMediation.h"
#include "shell/ads/AdsManager.h"
#include "shell/ads/FakeMediation.h"

namespace leveltest {
namespace {

using adstest::FakeMediation;
using engine::LogCapture;
using engine::LogSeverity;
using engine::Time;
using shell::PFM_GamePlay;

class LevelTest : public LevelFixture {};

// Score and restart flag hold leftovers of an earlier game that starting must clear, while the
// selected player 2 must be kept. The empty player list must be reported as an error without
// stopping the rest of the start.
TEST_F(LevelTest, StartingResetsTheLevelAndClosesEveryResultScreen) {
    saved(4);
    game().Score = 7;
    game().CurrentPlayer = 2;
    game().RestartGamePlay = true;
    Level l = build();
    l.gc->Players.clear();
    // Switched off by hand, to show that starting leaves this button alone when sub-levels are not
    // in use.
    l.winNext->setActive(false);
    // Created before start(), since the error is logged while the level starts.
    LogCapture log;
    start(l);

    // All of these were left active by build(), so finding them hidden proves that the controller
    // closed them.
    for (SceneObject* closed : {l.pause, l.exit, l.loose, l.win, l.rewardPanel, l.subPanel, l.counterPanel}) {
        EXPECT_FALSE(l.shown(closed)) << closed->name();
    }
    EXPECT_FALSE(l.reviveShown());
    EXPECT_TRUE(l.shown(l.scorePanel));
    EXPECT_TRUE(l.shown(l.winMenu));
    EXPECT_FALSE(l.shown(l.winNext)) << "left as the scene has it without sub-levels";
    EXPECT_EQ(l.score->text(), "0");
    EXPECT_EQ(game().Score, 0);
    EXPECT_EQ(l.gc->currentLevel, 4);
    EXPECT_EQ(l.gc->currentPlayer, 2);
    EXPECT_EQ(game().GC.get(), l.gc);
    EXPECT_FALSE(game().RestartGamePlay);
    EXPECT_TRUE(log.has(LogSeverity::Error, "No Players have been assigned in the inspector !"));

    // Another screen initialising the game later does not start the level again.
    game().Score = 5;
    // A second reset would put the score back to 0, so the 5 has to survive.
    game().InitializeGame();
    EXPECT_EQ(game().Score, 5);
}

// With a single spawn point the random choice has one possible result, which makes the position
// predictable.
TEST_F(LevelTest, TheFirstPlayerIsActivatedAndPlacedOnASpawnPoint) {
    Level l = build();
    SceneObject* first = engine::createObject("First");
    SceneObject* second = engine::createObject("Second");
    SceneObject* spawn = engine::createObject("Spawn");
    spawn->transform().setPosition({3, 0, 4});
    l.gc->Players = {{first}, {second}};
    l.gc->DeactivateOnStart = true;
    l.gc->RandomSpawn = true;
    l.gc->SpawnPoints = {spawn};
    LogCapture log;
    start(l);

    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(l.gc->currentPlayerObj.get(), first);
    EXPECT_EQ(first->transform().position(), engine::vec3(3, 0, 4));
    EXPECT_EQ(log.count(LogSeverity::Error), 0);
}

TEST_F(LevelTest, DisplaysShowScorePlayersAndRewardOverrides) {
    Level l = build();
    start(l);
    // A negative count is shown as 0, so -1 reads "0" and not "-1".
    for (auto [amount, shown] : std::vector<std::pair<int, std::string>>{{-1, "0"}, {0, "0"}, {7, "7"}}) {
        game().UpdatePlayers(amount);
        EXPECT_EQ(l.players->text(), shown) << amount;
    }
    game().UpdateScore(2);
    EXPECT_EQ(l.score->text(), "2");
    const int coins = progress().Coins;
    // Changes the text of the reward and nothing else; the coins in the record must stay as they
    // were.
    game().UpdateRewards(15);
    EXPECT_EQ(l.reward->text(), "15");
    EXPECT_EQ(progress().Coins, coins) << "display only";
}

// One way to end level 4. The reward is what is added to the 100 starting coins, and savedLevel is
// the level in the file afterwards: 5 after a win, still 4 after a loss.
struct RewardCase {
    const char* name;
    shared::RewardMultipliers condition;
    bool win;
    int score;
    int reward;
    int savedLevel;
};

// A suite of its own, because GoogleTest does not let TEST_F and TEST_P share one suite name.
class LevelEndTest : public LevelFixture, public testing::WithParamInterface<RewardCase> {};

// The reward is stored in the same write as the level's outcome (a game
// killed before the dialogue opens has lost neither), and the dialogue shows
// what was stored.
TEST_P(LevelEndTest, EndsOnceSavesWithItsRewardWaitsThenShowsItAndSlowsTheWorld) {
    const RewardCase& c = GetParam();
    // The stored 6 shows that the score is added and does not replace it: a score of 3 gives 9.
    saved(4).HighScore = 6;
    FakeMediation facade;
    // Without a video neither the revive nor the doubling is offered, which leaves the plain
    // course of a level's end.
    facade.rewardedAvailable = false;
    Level l = build();
    l.gc->GameReward.MultiplierCondition = c.condition;
    start(l);
    game().UpdateScore(c.score);

    c.win ? game().GameWin() : game().GameLoose();
    EXPECT_TRUE(l.gc->GameEnded);
    EXPECT_EQ(l.won, c.win ? 1 : 0);
    EXPECT_EQ(l.ended, 1) << "the hazard is stopped on a win and on a loss";
    // Read back before another frame runs, so the save must happen inside GameWin or GameLoose and
    // not when the dialogue opens.
    EXPECT_EQ(onDisk().Level, c.savedLevel) << "saved at once";
    EXPECT_EQ(onDisk().HighScore, 6 + c.score) << "a running total";
    EXPECT_EQ(onDisk().Coins, 100 + c.reward) << "the reward in the same write";
    // Stops just short of the 2 s delay; the further 0.2 s below crosses it.
    runGame(1.9);
    EXPECT_FALSE(l.shown(c.win ? l.win : l.loose));
    EXPECT_FALSE(l.shown(l.rewardPanel));

    runGame(0.2);
    EXPECT_TRUE(l.shown(c.win ? l.win : l.loose));
    EXPECT_FALSE(l.shown(c.win ? l.loose : l.win));
    EXPECT_TRUE(l.shown(l.rewardPanel));
    EXPECT_EQ(l.reward->text(), std::to_string(c.reward));
    EXPECT_EQ(l.gc->rewardAmount, c.reward);
    // Still the same sum with the dialogue open: showing the reward must not pay it again.
    EXPECT_EQ(onDisk().Coins, 100 + c.reward);
    EXPECT_EQ(progress().Level, c.savedLevel);
    EXPECT_EQ(game().PlayCount, 1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    const char* interstitial = c.win ? "ShowInterstitial LevelComplete ADMOB 0" : "ShowInterstitial LevelFailed ADMOB 0";
    // Compares the whole list, so an extra banner or a second interstitial would fail as well.
    EXPECT_EQ(facade.shown(), std::vector<std::string>{interstitial});
    // The level's progression with its number, and the coins it earned.
    std::vector<std::string> events{"Start level 4", std::string(c.win ? "Complete" : "Fail") + " level 4"};
    // A reward of 0 sends no resource event, as in the case of a win by score without kills.
    if (c.reward > 0) events.push_back("Source coins " + std::to_string(c.reward) + " reward " + (c.win ? "level_win" : "level_loss"));
    EXPECT_EQ(facade.events, events);
}

// The base is 10: by level 10 * 4 = 40, by score 10 * 3 = 30, and a score of 0 pays 0. A loss pays
// the base of 10 even though the multiplier is set to the level. The names become part of the test
// names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rewards, LevelEndTest,
    testing::Values(RewardCase{"WinOnLevel4ByLevel", shared::RewardMultipliers::Level, true, 3, 40, 5},
                    RewardCase{"WinByScore", shared::RewardMultipliers::Score, true, 3, 30, 5},
                    RewardCase{"WinByScoreWithoutKills", shared::RewardMultipliers::Score, true, 0, 0, 5},
                    RewardCase{"LossPaysTheBase", shared::RewardMultipliers::Level, false, 3, 10, 4}),
    [](const testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.name); });

// The win itself still counts: level 5 is stored, while the coins stay at 100 and the reward panel
// stays closed.
TEST_F(LevelTest, WithoutTheRewardSystemNothingIsPaid) {
    saved(4);
    Level l = build();
    l.gc->EnableRewardSystem = false;
    start(l);
    game().GameWin();
    runGame(2.1);
    EXPECT_TRUE(l.shown(l.win));
    EXPECT_FALSE(l.shown(l.rewardPanel));
    EXPECT_EQ(progress().Coins, 100);
    EXPECT_EQ(progress().Level, 5);
}

// Whichever end comes first decides dialogue, level, coins and play count. A win first leaves 140
// coins and level 5, a loss first 110 coins and level 4.
TEST_F(LevelTest, TheSecondEndOfALevelChangesNothing) {
    for (bool winFirst : {true, false}) {
        SCOPED_TRACE(winFirst ? "win, then loss" : "loss, then win");
        saved(4);
        Level l = build();
        start(l);
        if (winFirst) {
            game().GameWin();
            game().GameLoose();
        } else {
            game().GameLoose();
            game().GameWin();
        }
        runGame(2.1);
        EXPECT_EQ(l.won, winFirst ? 1 : 0);
        EXPECT_EQ(l.ended, 1);
        EXPECT_EQ(l.shown(l.win), winFirst);
        EXPECT_EQ(l.shown(l.loose), !winFirst);
        EXPECT_EQ(progress().Level, winFirst ? 5 : 4);
        EXPECT_EQ(progress().Coins, 100 + (winFirst ? 40 : 10));
        EXPECT_EQ(game().PlayCount, 1);
        engine::destroyImmediate(l.root);
        // The time scale and the play count do not belong to the level that was just destroyed, so
        // the second round would otherwise begin slowed and with a count of 1.
        Time::setTimeScale(1);
        game().PlayCount = 0;
    }
}

// Samples fall at 0.5, 1.5 and so on up to 5.5 s after the loss, where the ring shows 5/5, 4/5
// down to 0/5. The last step reaches 6.5 s, when the button must be gone. The count follows scaled
// time, so it stays in step with runGame() after the slow-down.
TEST_F(LevelTest, TheReviveRingEmptiesOverItsSecondsThenTheButtonGoes) {
    FakeMediation facade;
    Level l = build();
    start(l);
    game().GameLoose();
    // Sampled mid-second; the loss dialogue's slow-down at 2 s must not stop the count.
    runGame(0.5);
    for (float fill : {1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f}) {
        EXPECT_TRUE(l.reviveShown()) << fill;
        EXPECT_NEAR(l.reviveFill->fillAmount(), fill, 1e-5) << fill;
        runGame(1);
    }
    EXPECT_FALSE(l.reviveShown()) << "a second after the ring is empty";
    EXPECT_TRUE(l.shown(l.loose));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
}

TEST_F(LevelTest, TheReviveOfferNeedsTheSystemAndAVideo) {
    struct Case {
        const char* name;
        bool facade;
        bool video;
        bool reviveSystem;
        bool offered;
    };
    for (const Case& c : {Case{"video ready", true, true, true, true}, Case{"no video", true, false, true, false},
                          Case{"no kit", false, false, true, false}, Case{"system off", true, true, false, false}}) {
        SCOPED_TRACE(c.name);
        // Made anew for each case and removed at its end; a null pointer stands for a game with no
        // kit registered.
        std::unique_ptr<FakeMediation> facade = c.facade ? std::make_unique<FakeMediation>() : nullptr;
        if (facade) facade->rewardedAvailable = c.video;
        Level l = build();
        l.gc->EnableReviveSystem = c.reviveSystem;
        start(l);
        // Forced on after the start, so that a hidden button can only be the work of the loss and
        // not a leftover of the start.
        l.revive->object().setActive(true);
        game().GameLoose();
        EXPECT_EQ(l.reviveShown(), c.offered);
        engine::destroyImmediate(l.root);
    }
}

// After a revive the lost level goes on: its loss closes, time runs, and the
// level can end once more; its score is added to the high score once, the
// loss's coins stay paid, and no second revive is offered.
TEST_F(LevelTest, ARevivedLevelGoesOnAndEndsOnceMore) {
    saved(4).HighScore = 6;
    FakeMediation facade;
    Level l = build();
    int revived = 0;
    l.gc->OnLevelRevived.add([&] { ++revived; });
    start(l);
    game().UpdateScore(2);
    game().GameLoose();
    runGame(2.1);
    ASSERT_TRUE(l.shown(l.loose));
    ASSERT_TRUE(l.reviveShown());
    // The 100 starting coins and the 10 paid for the loss; the revive below does not take them
    // back.
    EXPECT_EQ(onDisk().Coins, 110);

    // Called directly, without a video, since this test is about what a revive does and not how it
    // is earned.
    l.gc->ContinueAfterRevive();
    EXPECT_EQ(revived, 1);
    EXPECT_FALSE(l.gc->GameEnded);
    EXPECT_FALSE(l.shown(l.loose));
    EXPECT_FALSE(l.shown(l.rewardPanel));
    EXPECT_FALSE(l.reviveShown());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // Longer than the 5 s countdown, which was still running at the revive. Had it not been
    // stopped, the button would show up again here.
    runGame(10);
    EXPECT_FALSE(l.reviveShown()) << "the ended countdown came back";

    game().UpdateScore(1);
    game().GameWin();
    EXPECT_EQ(onDisk().Level, 5);
    // 6 stored, 2 scored before the revive and 1 after it make 9. Counting the first 2 again would
    // give 11.
    EXPECT_EQ(onDisk().HighScore, 6 + 3) << "the score before the revive counted twice";
    EXPECT_EQ(onDisk().Coins, 110 + 40) << "the loss's coins and the win's";
    // With the level won there is no loss to take back, so this call must do nothing.
    l.gc->ContinueAfterRevive();
    EXPECT_TRUE(l.gc->GameEnded) << "a win was undone";
    // The revive reports a second start, so that each end has a start before it.
    EXPECT_EQ(facade.events, (std::vector<std::string>{"Start level 4", "Fail level 4", "Source coins 10 reward level_loss",
                                                       "Start level 4", "Complete level 4",
                                                       "Source coins 40 reward level_win"}));
}

TEST_F(LevelTest, OneRevivePerLevelAndNoneWhenTheGameSaysNo) {
    FakeMediation facade;
    Level l = build();
    bool matchTakesItBack = true;
    // The flag is captured by reference, so the answer can be changed after the function is
    // assigned.
    l.gc->CanRevive = [&] { return matchTakesItBack; };
    start(l);
    game().GameLoose();
    ASSERT_TRUE(l.reviveShown());
    // Called before the loss dialogue has opened; this uses up the level's one revive.
    l.gc->ContinueAfterRevive();
    game().GameLoose();
    EXPECT_FALSE(l.reviveShown()) << "a second revive in the level";
    engine::destroyImmediate(l.root);

    // A new level would have its revive available again, so the refusal below comes from CanRevive
    // alone.
    Level again = build();
    again.gc->CanRevive = [&] { return matchTakesItBack; };
    matchTakesItBack = false;
    start(again);
    game().GameLoose();
    EXPECT_FALSE(again.reviveShown()) << "offered with nothing to come back to";
}

TEST_F(LevelTest, ADoubleRewardVideoCreditsTheRewardOnceMore) {
    saved(4);
    FakeMediation facade;
    Level l = build();
    start(l);
    game().GameWin();
    // The offer is made within the win itself, before the dialogue opens 2 s later.
    EXPECT_TRUE(l.shown(l.doubleButton)) << "offered while a video is available";
    runGame(2.1);
    ASSERT_EQ(progress().Coins, 140);

    l.gc->DoubleRewardsVideo();
    // shown() leaves out availability queries, so the last entry is the request for the video.
    EXPECT_EQ(facade.shown().back(), "ShowRewardedVideo Double_Rewards 0");
    EXPECT_EQ(progress().Coins, 140) << "paid only once the video is watched";
    FakeMediation::CompleteRewardedVideo();
    // The reward of 40 is paid once more: 100 + 40 + 40 = 180. The dialogue then shows the doubled
    // reward of 80, not the coin total.
    EXPECT_EQ(onDisk().Coins, 180);
    EXPECT_EQ(l.reward->text(), "80");
    EXPECT_EQ(l.gc->rewardAmount, 80);
    EXPECT_FALSE(l.shown(l.doubleButton)) << "one doubling per level";
    // Another completion finds the doubling already paid and must add nothing.
    FakeMediation::CompleteRewardedVideo();
    EXPECT_EQ(progress().Coins, 180);
}

TEST_F(LevelTest, NoDoubleRewardOfferWithoutAVideo) {
    Level l = build();
    start(l);
    // Switched on by hand, so the win has to hide it. No fake is registered here, hence no video.
    l.doubleButton->setActive(true);
    game().GameWin();
    EXPECT_FALSE(l.shown(l.doubleButton));
}

// The fault: the completion event names no video, so a listener left from an
// earlier level, or added twice, paid again, or paid for somebody else's video.
TEST_F(LevelTest, ADoubleRewardIsPaidOnlyForTheVideoThisLevelAskedFor) {
    // A level can go away by being destroyed or by being switched off, and both must drop its
    // interest in the video it asked for.
    for (const char* way : {"destroyed", "disabled"}) {
        SCOPED_TRACE(way);
        saved(4);
        FakeMediation facade;
        Level earlier = build();
        start(earlier);
        game().GameWin();
        runGame(2.1);
        earlier.gc->DoubleRewardsVideo();
        if (std::string(way) == "destroyed")
            engine::destroyImmediate(earlier.root);
        else
            earlier.root->setActive(false);
        FakeMediation::CompleteRewardedVideo(); // ends after its level has gone
        EXPECT_EQ(progress().Coins, 140);
        // The first level's result dialogue left time slowed, and the next level should start at
        // normal speed.
        Time::setTimeScale(1);

        Level next = build();
        start(next);
        game().GameWin();
        runGame(2.1);
        // The first win moved progress from level 4 to 5, so this one pays 10 * 5 = 50.
        ASSERT_EQ(progress().Coins, 100 + 40 + 50);
        next.gc->DoubleRewardsVideo();
        // Two requests and one completion must pay once: 190 + 50 = 240, with 100 shown as the
        // doubled reward.
        next.gc->DoubleRewardsVideo(); // a second tap before the video ends
        FakeMediation::CompleteRewardedVideo();
        EXPECT_EQ(progress().Coins, 190 + 50);
        EXPECT_EQ(next.reward->text(), "100");

        // A video for something else, once the doubling is open again, pays it nothing.
        next.gc->DoubleRewardsVideo();
        // Goes through the ads manager directly, so the completion that follows belongs to another
        // video and the coins must stay at 240.
        shell::AdsManager::ShowRewardedVideo("Revive");
        FakeMediation::CompleteRewardedVideo();
        EXPECT_EQ(progress().Coins, 240);
        // The event is static and outlives every level, so a listener still attached here would
        // carry over into later ones.
        EXPECT_EQ(shared::AdMediation::OnRewardedVideoCompleteEvent.listenerCount(), 0);

        engine::destroyImmediate(next.root);
        // The pointer keeps its old value after the root is destroyed, so a null check alone
        // cannot tell. The name of the case prevents destroying it twice.
        if (earlier.root && std::string(way) == "disabled") engine::destroyImmediate(earlier.root);
        Time::setTimeScale(1);
    }
}

// The level has three sub-levels here, so two completions fill 2/3 of the bar and the third fills
// it and wins. A fourth report is ignored and the counter stays at 3.
TEST_F(LevelTest, SubLevelsFillTheProgressAndTheLastOneWins) {
    saved(4);
    Level l = build();
    l.gc->EnableSublevelSystem = true;
    // Hidden first, to show that with sub-levels the controller itself brings the button up.
    l.winNext->setActive(false);
    start(l);
    EXPECT_TRUE(l.shown(l.subPanel));
    EXPECT_TRUE(l.shown(l.winNext));
    EXPECT_EQ(l.subCurrent->text(), "4");
    EXPECT_EQ(l.subNext->text(), "5");
    EXPECT_FLOAT_EQ(l.subProgress->fillAmount(), 0);

    game().SubLevelComplete();
    game().SubLevelComplete();
    EXPECT_NEAR(l.subProgress->fillAmount(), 2.0f / 3.0f, 1e-6);
    EXPECT_FALSE(l.gc->GameEnded);
    game().SubLevelComplete();
    EXPECT_FLOAT_EQ(l.subProgress->fillAmount(), 1);
    EXPECT_EQ(l.won, 1);
    EXPECT_EQ(progress().Level, 5);
    game().SubLevelComplete();
    EXPECT_EQ(l.gc->currentSublevel, 3);
}

TEST_F(LevelTest, TheStartCountdownReadsThreeTwoOneGoThenReports) {
    Level l = build();
    l.gc->EnableStartCounter = true;
    int completed = 0;
    game().OnStartCounterCompleted.add([&] { ++completed; });
    start(l);
    std::vector<std::string> seen;
    // Reads the text at the beginning of each second, then lets that second pass. After the fourth
    // one the panel has closed and the completion has been reported.
    for (int second = 0; second < 4; ++second) {
        EXPECT_TRUE(l.shown(l.counterPanel));
        seen.push_back(l.counter->text());
        runGame(1);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1", "GO"}));
    EXPECT_FALSE(l.shown(l.counterPanel));
    EXPECT_EQ(completed, 1);
    // Three more seconds would reveal a countdown that starts over or reports twice.
    runGame(3);
    EXPECT_EQ(completed, 1);
}

// A pause stops the match outright; the kit's pause scale (kept as set) is
// for the world behind a result dialogue.
TEST_F(LevelTest, PauseStopsTimeAndResumeRestoresTheKitsDefault) {
    // Pause scale, default scale and the 0.5 set below all differ, so the checks can tell which of
    // them was used.
    shell::PFMSettings::Instance().PauseTimeScale = 0.05f;
    shell::PFMSettings::Instance().DefaultTimeScale = 0.9f;
    FakeMediation facade;
    Level l = build();
    start(l);
    Time::setTimeScale(0.5f);
    LogCapture log;
    l.gc->PauseGame();
    EXPECT_TRUE(l.shown(l.pause));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(shell::PFMSettings::GetPauseTimeScale(), 0.05f);
    // PauseScreen has no placement in the fixture's settings, so pausing logs this line and shows
    // the banner without an interstitial.
    EXPECT_TRUE(log.has(LogSeverity::Info, "Playframe: Placement not defined for PauseScreen in PFMSettings !"));
    EXPECT_EQ(facade.shown(), std::vector<std::string>{"ShowBanner 0"});

    l.gc->ResumeGame();
    EXPECT_FALSE(l.shown(l.pause));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.9f) << "the default, not the scale before pausing";
}

TEST_F(LevelTest, LeavingAndReloadingReloadTheGameSceneOnThePlayerSelection) {
    int loads = 0;
    // Counts loads in place of building a scene, so a load leaves no new controller behind.
    engine.scenes().registerScene("GamePlay", [&](engine::Scene&) { ++loads; });
    struct Case {
        const char* name;
        void (PFM_GamePlay::*leave)();
        bool restart;
    };
    // Both ways out load the same scene and ask for the player selection; they differ in the
    // restart flag they leave for it.
    for (const Case& c : {Case{"LoadMainMenu", &PFM_GamePlay::LoadMainMenu, false},
                          Case{"ReloadGame", &PFM_GamePlay::ReloadGame, true}}) {
        SCOPED_TRACE(c.name);
        // Removed in each round, so the value written by the first case cannot satisfy the second.
        engine::Preferences::deleteKey("LoadPlayerSelec");
        Level l = build();
        start(l);
        // Set to the opposite of the expected value, so the check passes only if leaving the level
        // writes the flag.
        game().RestartGamePlay = !c.restart;
        const int before = loads;
        (l.gc->*c.leave)();
        EXPECT_EQ(l.leaving, 1) << "the match ends its characters";
        EXPECT_EQ(game().RestartGamePlay, c.restart);
        EXPECT_EQ(engine::Preferences::getInt("LoadPlayerSelec"), 1);
        // The load is counted after this frame, whereas the leaving hook and the flags above are
        // checked right after the call.
        engine.step();
        EXPECT_EQ(loads, before + 1);
        EXPECT_EQ(engine::findFirst<PFM_GamePlay>(), nullptr) << "the old level went with its scene";
    }
}

} // namespace
} // namespace leveltest
