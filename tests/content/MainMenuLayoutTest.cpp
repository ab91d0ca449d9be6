// The main menu on every store build: the buttons a store or stage hides
// leave no hole; the rest close up in their order.

#include "match/MatchFixture.h"

#include "content/launch/Launch.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPaths.h"
#include "shell/settings/PFMSettings.h"

namespace {

using namespace engine;
namespace ui = engine::ui;

// One row of the parameter table. Buttons in `places` must be visible at exactly that anchored
// position, and those in `hidden` must not be visible. A button named in neither list goes
// unchecked, as TopsButton does in the Apple row.
struct Build {
    const char* name;
    shared::Platforms store;
    shell::Stage stage;
    std::vector<std::pair<const char*, vec2>> places; // every button shown, where it is
    std::vector<const char*> hidden;
};

class MainMenuLayoutTest : public matchtest::MatchFixture, public testing::WithParamInterface<Build> {
protected:
    // The button must exist and carry a RectTransform, since both lookups are dereferenced at
    // once.
    static vec2 at(const std::string& button) {
        return ui::find("MainMenu/Canvas/" + button)->getComponent<ui::RectTransform>()->anchoredPosition();
    }
    shell::StartupSequence startup;
};

TEST_P(MainMenuLayoutTest, HiddenButtonsLeaveNoHoles) {
    const Build& build = GetParam();
    // The settings are a shared instance, so each row sets both values before the launch starts
    // and none carries over from the row before.
    shell::PFMSettings::Instance().Platform = build.store;
    shell::PFMSettings::Instance().ProjectStage = build.stage;
    content::Launch{}.start(engine, startup);
    ASSERT_TRUE(engine.runUntil([] { return ui::isVisible("MainMenu/Canvas"); }, 8));
    engine.runFrames(2);
    for (const auto& [name, place] : build.places) {
        EXPECT_TRUE(ui::isVisible(std::string("MainMenu/Canvas/") + name)) << name;
        EXPECT_EQ(at(name), place) << name;
    }
    for (const char* name : build.hidden) EXPECT_FALSE(ui::isVisible(std::string("MainMenu/Canvas/") + name)) << name;
}

// The Google row hides nothing and gives the full grid. With StoreButton hidden in the UDP row,
// SettingsButton moves from x 270 to 0 and ShareButton climbs from (-270, -190) to the freed (270,
// -100). PrivacyButton likewise takes x 110 from ResetButton. The closing lambda makes the row's
// name part of the test's name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Stores, MainMenuLayoutTest,
    testing::Values(
        Build{"GoogleTesting", shared::Platforms::Google, shell::Stage::TESTING,
              {{"TopsButton", {-270, -100}}, {"StoreButton", {0, -100}}, {"SettingsButton", {270, -100}},
               {"ShareButton", {-270, -190}}, {"RateButton", {0, -190}}, {"MoreGamesButton", {270, -190}},
               {"ResetButton", {110, 50}}, {"PrivacyButton", {300, 50}}},
              {}},
        Build{"UdpProduction", shared::Platforms::UDP, shell::Stage::PRODUCTION,
              {{"TopsButton", {-270, -100}}, {"SettingsButton", {0, -100}}, {"ShareButton", {270, -100}},
               {"PrivacyButton", {110, 50}}},
              {"StoreButton", "RateButton", "MoreGamesButton", "ResetButton"}},
        Build{"AppleProduction", shared::Platforms::Apple, shell::Stage::PRODUCTION,
              {{"ShareButton", {-270, -190}}, {"MoreGamesButton", {270, -190}}, {"PrivacyButton", {110, 50}}},
              {"ResetButton"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
