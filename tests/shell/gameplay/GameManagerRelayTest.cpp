// The game manager between the match and the level: each end it is told of
// reaches the level controller and its listeners (the simulator's trace
// writes them as game_win / game_loose).
#include "shell/gameplay/LevelFixture.h"

namespace leveltest {
namespace {

class GameManagerRelayTest : public LevelFixture {};

TEST_F(GameManagerRelayTest, EachEndReachesTheLevelAndTheManagersListeners) {
    struct Case {
        const char* name;
        void (shell::GameManager::*end)();
        bool win;
    } cases[] = {{"win", &shell::GameManager::GameWin, true}, {"loss", &shell::GameManager::GameLoose, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saved(2);
        Level l = build();
        start(l);
        int wins = 0, losses = 0;
        game().OnGameWinRelayed.add([&] { ++wins; }, this);
        game().OnGameLooseRelayed.add([&] { ++losses; }, this);
        (game().*c.end)();
        EXPECT_EQ(wins, c.win ? 1 : 0);
        EXPECT_EQ(losses, c.win ? 0 : 1);
        EXPECT_EQ(l.ended, 1);
        EXPECT_EQ(l.won, c.win ? 1 : 0);
        game().OnGameWinRelayed.removeAll(this);
        game().OnGameLooseRelayed.removeAll(this);
        engine::destroyImmediate(l.root);
        engine::Time::setTimeScale(1);
    }
}

} // namespace
} // namespace leveltest
