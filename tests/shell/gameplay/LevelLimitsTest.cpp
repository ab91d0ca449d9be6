// Progress at the limits of its 32-bit fields, as a crafted or very long-lived
// save can hold it: every sum and product stops at the limit (the sanitizer
// build aborts on a signed overflow, a release build wraps to negative).

#include "shell/gameplay/LevelFixture.h"

#include <climits>
#include <string>

#include "engine/core/Saturating.h"
#include "shell/ads/FakeMediation.h"

namespace leveltest {
namespace {

using adstest::FakeMediation;

class LevelLimitsTest : public LevelFixture {};

TEST_F(LevelLimitsTest, EndsOfLevelsSaturateAtTheStoredLimits) {
    // The fields up to `condition` set up the level, and those from `reward` on are what must come
    // out.
    struct Case {
        const char* name;
        bool win;
        int level, coins, highScore, score;
        shared::RewardMultipliers condition;
        int reward, savedLevel, savedCoins, savedHighScore;
    };
    // The second case pays 10 * INT_MAX, adds that to 100 coins and raises the level by one; all
    // three stop at INT_MAX. The third multiplies 10 by half the limit, which overflows as well,
    // while level 2 normally becomes 3. The two losses pay the plain 10: onto a full purse it
    // changes nothing, and onto 0 it gives 10.
    const Case cases[] = {
        {"loss at the coin limit", false, 3, INT_MAX, 0, 0, shared::RewardMultipliers::Level, 10, 3, INT_MAX, 0},
        {"win at the level limit", true, INT_MAX, 100, 0, 0, shared::RewardMultipliers::Level, INT_MAX, INT_MAX,
         INT_MAX, 0},
        {"win by a huge score", true, 2, 5, 0, INT_MAX / 2, shared::RewardMultipliers::Score, INT_MAX, 3, INT_MAX,
         INT_MAX / 2},
        {"high score at its limit", false, 1, 0, INT_MAX, 7, shared::RewardMultipliers::Level, 10, 1, 10, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each case, so no score or play count carries over.
        shell::GameManager::ResetInstance();
        shell::SaveData& s = saved(c.level);
        s.Coins = c.coins;
        s.HighScore = c.highScore;
        FakeMediation facade;
        facade.rewardedAvailable = false;
        Level l = build();
        l.gc->GameReward.MultiplierCondition = c.condition;
        start(l);
        game().UpdateScore(c.score);
        c.win ? game().GameWin() : game().GameLoose();
        runGame(2.1);
        ASSERT_TRUE(l.shown(c.win ? l.win : l.loose));
        EXPECT_EQ(l.gc->rewardAmount, c.reward);
        EXPECT_EQ(l.reward->text(), std::to_string(c.reward));
        const shell::SaveData stored = onDisk();
        EXPECT_EQ(stored.Level, c.savedLevel);
        EXPECT_EQ(stored.Coins, c.savedCoins);
        EXPECT_EQ(stored.HighScore, c.savedHighScore);
        engine::destroy(l.root);
        // Carries out the pending destruction while `l`, which the level's hooks refer to, still
        // exists.
        engine.step();
        // The level's end left the scale at 0.01, and the next case's waiting would take a hundred
        // times the frames.
        engine::Time::setTimeScale(1);
    }
}

TEST_F(LevelLimitsTest, DoublingAHugeRewardStopsAtTheLimit) {
    // Ten times this level is far above INT_MAX, so the reward is at the limit before it is
    // doubled. Starting from 0 coins, the first payment alone fills the purse and the second must
    // not wrap it.
    saved(INT_MAX / 2 + 10).Coins = 0;
    FakeMediation facade;
    Level l = build();
    start(l);
    game().GameWin();
    runGame(2.1);
    ASSERT_EQ(l.gc->rewardAmount, INT_MAX);
    l.gc->DoubleRewardsVideo();
    FakeMediation::CompleteRewardedVideo();
    EXPECT_EQ(l.gc->rewardAmount, INT_MAX);
    EXPECT_EQ(onDisk().Coins, INT_MAX);
}

TEST_F(LevelLimitsTest, TheScoreAndTheNextLevelShownStopAtTheLimit) {
    saved(INT_MAX);
    Level l = build();
    l.gc->EnableSublevelSystem = true;
    start(l);
    EXPECT_EQ(l.subNext->text(), std::to_string(INT_MAX));
    game().UpdateScore(INT_MAX);
    game().UpdateScore(1);
    EXPECT_EQ(game().Score, INT_MAX);
    // Two calls are needed: from INT_MAX the first only reaches -1, and the second would pass the
    // lower end.
    game().UpdateScore(INT_MIN);
    game().UpdateScore(INT_MIN);
    EXPECT_EQ(game().Score, INT_MIN);
}

// Checked while compiling, so a wrong result stops the build. INT_MIN * -1 is the narrow case: its
// true value is one above INT_MAX.
TEST(Saturating, StopsAtBothEnds) {
    static_assert(engine::saturatingAdd(INT_MAX, 1) == INT_MAX);
    static_assert(engine::saturatingAdd(INT_MIN, -1) == INT_MIN);
    static_assert(engine::saturatingAdd(2, 3) == 5);
    static_assert(engine::saturatingMul(INT_MAX, 2) == INT_MAX);
    static_assert(engine::saturatingMul(INT_MIN, 2) == INT_MIN);
    static_assert(engine::saturatingMul(-2, INT_MAX) == INT_MIN);
    static_assert(engine::saturatingMul(INT_MIN, -1) == INT_MAX);
    static_assert(engine::saturatingMul(-4, -5) == 20);
}

} // namespace
} // namespace leveltest
