// The real "GamePlay" scene drawn offscreen through the whole desktop
// backend. Skipped, with the reason, where no OpenGL 3.3 context can be had.

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "backend/desktop/DesktopPlatform.h"
#include "backend/desktop/DesktopRunner.h"
#include "backend/desktop/platform/DesktopWindow.h"
#include "backend/desktop/platform/SdlSession.h"
#include "content/components/Autopilot.h"
#include "content/launch/Launch.h"
#include "content/scenes/GamePlayScene.h"
#include "backend/desktop/DesktopTestSupport.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/platform/Random.h"
#include "shell/core/GameManager.h"

using namespace backend::desktop;

namespace {

// Builds the desktop stack by hand instead of calling runDesktop, so tests can step the engine
// themselves and read the image and draw counts after a chosen frame.
class GamePlayRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        desktoptest::useHeadlessDrivers();
        dataDir = desktoptest::freshDataFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        shell::GameManager::ResetInstance();
        engine::Random::seed(7);
        sdl = std::make_unique<SdlSession>();
        // A skip or failed assertion here leaves SetUp early. The test body is then not run but
        // TearDown still is, with some pointers still null, which reset() accepts.
        if (!sdl->video()) GTEST_SKIP() << "no SDL video: " << sdl->error();
        WindowConfig config;
        config.hidden = true;
        std::string error;
        window = DesktopWindow::create(config, error);
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 context: " << error;
        // Game time comes from a virtual clock with a 1/60 second step, so the scene's progress
        // does not depend on how fast the machine draws.
        engine = std::make_unique<engine::Engine>(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
        PlatformConfig pc;
        // A hidden window cannot be counted on to have focus, and a pause would stop the scene the
        // tests wait for.
        pc.pauseOnFocusLoss = false;
        pc.rememberWindow = false;
        pc.fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        // The platform is handed the engine and window by reference, so both must exist first and
        // be destroyed after it.
        platform = std::make_unique<DesktopPlatform>(*engine, *window, pc);
        ASSERT_TRUE(platform->ready());
        content::Launch::on(shell::Scenes::GamePlay).start(*engine, startup);
        engine->step();
        engine::createObject("Autopilot")->addComponent<content::Autopilot>();
    }
    // Takes the stack down from the top: the platform before the engine and window it was given,
    // and the window before the SDL session it was made under.
    void TearDown() override {
        platform.reset();
        engine.reset();
        window.reset();
        shell::GameManager::ResetInstance();
        sdl.reset();
    }

    // Draws one frame with or without the UI layer and returns its picture. The request must
    // precede the step that fulfils it. Each call advances the game, so two calls give successive
    // frames, and the UI setting stays in force afterwards.
    Image renderFrame(bool ui) {
        platform->setUiVisible(ui);
        platform->requestCapture();
        engine->step();
        // An ASSERT cannot be used in a function that returns a value, so a missing capture is
        // recorded as a failure and an empty image is returned.
        EXPECT_TRUE(platform->capture().has_value());
        return platform->capture().value_or(Image{});
    }

    std::filesystem::path dataDir;
    std::unique_ptr<SdlSession> sdl;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<DesktopPlatform> platform;
    shell::StartupSequence startup;
};

TEST_F(GamePlayRenderTest, ArenaTopsAndHudAllReachTheImage) {
    // Every top has joined and the countdown runs.
    engine->runFor(5.0);
    const Image scene = renderFrame(false);
    // The frame with the UI is drawn last, so the counts read below belong to it.
    const Image full = renderFrame(true);
    ASSERT_EQ(full.width, 1280);
    ASSERT_EQ(full.height, 720);

    const auto m = desktoptest::measure(full);
    // An image of one colour has a variance of zero.
    EXPECT_GT(m.lumaVariance, 150.0) << "a flat image: nothing was drawn";
    EXPECT_GT(m.distinctColours, 200u);

    const RenderStats& r = platform->renderStats();
    EXPECT_GE(r.meshes, 10) << "the floor, the rim, scenery and the tops";
    EXPECT_GE(r.decals, 10) << "every top casts a blob shadow";

    // The text layer drew: texts reached ImGui as glyphs and changed pixels.
    const UiStats& u = platform->uiStats();
    EXPECT_GT(u.texts, 0);
    EXPECT_GT(u.glyphQuads, 20);
    EXPECT_GE(u.nameTags, 9) << "one name tag per bot";
    EXPECT_GT(desktoptest::differingPixels(scene, full), 2000u) << "the HUD and name tags changed no pixels";

    // Setting this variable to a path keeps the picture for viewing by eye.
    if (const char* out = std::getenv("SPINTOPS_TEST_SCREENSHOT")) writePng(out, full);
}

TEST_F(GamePlayRenderTest, WithoutTheUiLayerNoTextIsDrawn) {
    engine->runFor(1.0);
    renderFrame(false);
    EXPECT_EQ(platform->uiStats().texts, 0);
    EXPECT_EQ(platform->uiStats().glyphQuads, 0);
    // Shows that the scene itself was drawn, so the zero text counts do not merely come from an
    // empty frame.
    EXPECT_GT(platform->renderStats().meshes, 0);
}

} // namespace
