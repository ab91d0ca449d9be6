// The match HUD's top lines keep clear of what covers the top of the screen
// (a banner ad): those under it drop by as much as it reaches down, the rest
// stay, and all go back when it is gone.

#include "match/MatchFixture.h"

#include <algorithm>
#include <map>

#include "content/scenes/MatchHud.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace {

namespace ui = engine::ui;

ui::Rect rectOf(engine::SceneObject& o) { return o.getComponent<ui::RectTransform>()->screenRect(); }

bool overlap(const ui::Rect& a, const ui::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class HudClearanceTest : public matchtest::MatchFixture {
protected:
    HudClearanceTest() {
        hud = content::buildMatchHud(engine::createObject("Level"));
        hud.killText->setText("BOLT GOT ELIMINATED BY NIMBUS !");
        hud.lobbyLog->setText("NIMBUS joined");
        engine.runFrames(1);
        lines = {{"KillBanner", &hud.killText->object()},
                 {"LobbyLog", &hud.lobbyLog->object()},
                 {"PlayersPanel", &hud.playersText->object().transform().parent()->object()},
                 {"ScorePanel", hud.scorePanel}};
        for (auto& [name, o] : lines) rest[name] = rectOf(*o);
    }
    content::MatchHud hud;
    std::map<std::string, engine::SceneObject*> lines;
    std::map<std::string, ui::Rect> rest;
    const int owner = 0;
};

struct Cover {
    const char* what;
    ui::Rect area;                    // screen pixels, 1280×720, y up
    std::vector<std::string> dropped; // the lines that move, by the area's reach
};

TEST_F(HudClearanceTest, LinesUnderACoverDropClearOfItAndReturnWhenItGoes) {
    const std::vector<Cover> covers = {
        {"a 400×50 banner at the top", {{440, 670}, {840, 720}}, {"KillBanner", "LobbyLog"}},
        {"a 320×50 banner at the top left", {{0, 670}, {320, 720}}, {"KillBanner", "LobbyLog", "PlayersPanel"}},
        {"a banner at the bottom", {{440, 0}, {840, 50}}, {}},
        {"a rectangle at the centre", {{490, 235}, {790, 485}}, {}},
    };
    for (const Cover& c : covers) {
        SCOPED_TRACE(c.what);
        ui::Screen::setCovered(&owner, c.area);
        engine.runFrames(1);
        for (auto& [name, o] : lines) {
            const bool drops = std::find(c.dropped.begin(), c.dropped.end(), name) != c.dropped.end();
            const ui::Rect now = rectOf(*o);
            EXPECT_FLOAT_EQ(now.max.y, rest[name].max.y - (drops ? c.area.height() : 0)) << name;
            EXPECT_FLOAT_EQ(now.min.x, rest[name].min.x) << name;
            if (c.area.max.y >= 720) EXPECT_FALSE(overlap(now, c.area)) << name;
        }
        ui::Screen::clearCovered(&owner);
        engine.runFrames(1);
        for (auto& [name, o] : lines) EXPECT_EQ(rectOf(*o), rest[name]) << name << " back in place";
    }
}

TEST_F(HudClearanceTest, TheDropFollowsTheScreenScale) {
    ui::Screen::setSize({2560, 1440});
    engine.runFrames(1);
    const ui::Rect kill = rectOf(*lines["KillBanner"]);
    // A 100-pixel banner on a screen twice the reference size: the line keeps its place below it.
    ui::Screen::setCovered(&owner, {{880, 1340}, {1680, 1440}});
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(rectOf(*lines["KillBanner"]).max.y, kill.max.y - 100);
}

} // namespace
