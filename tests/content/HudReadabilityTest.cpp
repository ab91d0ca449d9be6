// The HUD lines that carry the match's red names, and the gold level line
// below the kills, read on the dark sky and on the light floor alike: each is
// rimmed in a colour every one of its words stands out from by at least 3:1.

#include "match/MatchFixture.h"

#include "content/scenes/MatchHud.h"
#include "engine/ui/Contrast.h"
#include "engine/ui/Text.h"

namespace {

namespace ui = engine::ui;

TEST(HudReadability, TheLinesOverTheFloorAreRimmed) {
    engine::Engine engine{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
    const content::MatchHud hud = content::buildMatchHud(engine::createObject("Level"));
    // What the match writes into them.
    const struct {
        ui::Text* line;
        const char* text;
    } cases[] = {
        {hud.killText, "<color=red>TORQUE</color> GOT ELIMINATED BY <color=red>BLITZ</color> !"},
        {hud.killText, "<color=red>YOU</color> ELIMINATED <color=red>ITSELF</color> !"},
        {hud.lobbyLog, "<color=#C2493BFF>ORBIT</color> JOINED (3/9)"},
        {hud.lobbyLog, "<color=#C2493BFF>LOBBY FULL !</color>"},
        {hud.levelText, "LEVEL 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        c.line->setText(c.text);
        const ui::Color rim = c.line->outline();
        ASSERT_FLOAT_EQ(rim.a, 1) << "no outline";
        for (const ui::ColoredRun& run : c.line->runs()) EXPECT_GE(ui::contrastRatio(run.color, rim), 3) << run.text;
    }
}

} // namespace
