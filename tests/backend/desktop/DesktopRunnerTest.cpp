// The whole desktop game loop: window, boot, frames, screenshot, exit code.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "backend/desktop/DesktopRunner.h"
#include "backend/desktop/platform/WindowSettings.h"
#include "content/components/Autopilot.h"
#include "content/launch/Launch.h"
#include "content/scenes/GamePlayScene.h"
#include "backend/desktop/DesktopTestSupport.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Random.h"
#include "shell/core/GameManager.h"

using namespace backend::desktop;

namespace {

// Quits the engine after a number of frames.
class QuitAfterFrames final : public engine::Component {
public:
    // Must start positive: update() counts down first and quits when it lands exactly on zero, so
    // 30 means the 30th update quits and a start of 0 steps past to -1 without quitting.
    int frames = 1;
    void update() override {
        if (--frames == 0) engine::Engine::get().quit();
    }
};

// Builds options for a run of the GamePlay scene. An empty shot path is passed by the tests that
// want no picture.
DesktopOptions gameOptions(int frames, const std::string& shot) {
    DesktopOptions o;
    o.frames = frames;
    o.screenshotPath = shot;
    // The startup sequence is held by a shared_ptr because launch.start() takes it by reference.
    // Copies of this callback share the one sequence, and it lives as long as the last copy.
    o.boot = [startup = std::make_shared<shell::StartupSequence>()](engine::Engine& e, const DesktopOptions&) {
        content::Launch launch = content::Launch::on(shell::Scenes::GamePlay);
        launch.autopilot = true;
        launch.start(e, *startup);
        e.step();
        return launch.addPlayerStandIns();
    };
    return o;
}

class DesktopRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before anything starts SDL, which reads its driver choice from the environment.
        // Values already set by the caller are kept.
        desktoptest::useHeadlessDrivers();
        dir = desktoptest::freshDataFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The game manager outlives a single test, so it is reset on both sides to keep one test's
        // state out of the next.
        shell::GameManager::ResetInstance();
        engine::Random::seed(11);
    }
    void TearDown() override { shell::GameManager::ResetInstance(); }
    std::filesystem::path dir;
};

TEST_F(DesktopRunnerTest, ScreenshotModeWritesTheLastFrameAndLeavesPreferencesAlone) {
    const std::string shot = (dir / "frame.png").string();
    const int status = runDesktop(gameOptions(90, shot));
    // Status 2 means no window or context could be had, which says nothing about the game, so the
    // test is skipped rather than failed.
    if (status == 2) GTEST_SKIP() << "no display or OpenGL 3.3 context here";
    ASSERT_EQ(status, 0);
    int w = 0, h = 0, channels = 0;
    ASSERT_TRUE(stbi_info(shot.c_str(), &w, &h, &channels)) << "not a readable image: " << shot;
    EXPECT_EQ(w, WindowSettings::kDefaultWidth);
    EXPECT_EQ(h, WindowSettings::kDefaultHeight);
    engine::Preferences::reload();
    // The data folder was emptied in SetUp, so this key could only exist if the run had stored it.
    EXPECT_FALSE(engine::Preferences::hasKey(kWindowWidthKey)) << "a capture must not change the remembered window";
}

TEST_F(DesktopRunnerTest, AGameThatQuitsBeforeItsLastFrameIsCapturedAsItQuit) {
    const std::string shot = (dir / "quit.png").string();
    // The count is far beyond the quit at 30 updates, so the run can only end early through the
    // quit.
    DesktopOptions o = gameOptions(100000, shot);
    // Copied before o.boot is replaced, so that the wrapper below can still call the original boot
    // and pass on its failure.
    auto boot = o.boot;
    o.boot = [boot](engine::Engine& e, const DesktopOptions& opts) {
        if (!boot(e, opts)) return false;
        // As a script's "quit": long before the frame count.
        engine::createObject("Quitter")->addComponent<QuitAfterFrames>()->frames = 30;
        return true;
    };
    const int status = runDesktop(o);
    if (status == 2) GTEST_SKIP() << "no display or OpenGL 3.3 context here";
    ASSERT_EQ(status, 0);
    int w = 0, h = 0, channels = 0;
    EXPECT_TRUE(stbi_info(shot.c_str(), &w, &h, &channels)) << "no picture of the frame it quit at";
}

// `play --frame-stats FILE`: one CSV line a frame, each time a number (the
// last frame's whole time is not known), and a file that cannot be written
// is reported in the exit code.
TEST_F(DesktopRunnerTest, FrameStatsListEveryFrameAsCsv) {
    const std::filesystem::path csv = dir / "frames.csv";
    DesktopOptions o = gameOptions(40, "");
    o.frameStatsPath = csv.string();
    const int status = runDesktop(o);
    if (status == 2) GTEST_SKIP() << "no display or OpenGL 3.3 context here";
    ASSERT_EQ(status, 0);
    std::ifstream in(csv);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "frame,logic_ms,submit_ms,swap_ms,frame_ms");
    int rows = 0;
    std::string last;
    while (std::getline(in, line)) {
        SCOPED_TRACE(line);
        std::vector<std::string> cells;
        std::stringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
        // getline yields no cell after a trailing comma: "40,1,2,3," splits into four. The empty
        // fifth is added by hand so the column count holds for the last row too.
        if (!line.empty() && line.back() == ',') cells.push_back("");
        ASSERT_EQ(cells.size(), 5u);
        EXPECT_EQ(std::stoi(cells[0]), rows);
        for (int i = 1; i < 4; ++i) EXPECT_GE(std::stod(cells[std::size_t(i)]), 0);
        last = cells[4];
        // Only the last row may leave frame_ms empty, and stod throws on an empty string. Peeking
        // for end of file after the row's newline was consumed tells whether another row follows.
        if (!in.eof() && in.peek() != EOF) EXPECT_GE(std::stod(cells[4]), std::stod(cells[1]) + std::stod(cells[2]));
        ++rows;
    }
    EXPECT_EQ(rows, 41) << "the boot's first frame and the 40 asked for";
    EXPECT_TRUE(last.empty()) << "the last frame has no next start";

    o.frameStatsPath = (dir / "no-such-folder" / "frames.csv").string();
    EXPECT_EQ(runDesktop(o), 1);
}

TEST_F(DesktopRunnerTest, RefusedArgumentsAndFailedBootsExitWithOne) {
    DesktopOptions noFrames = gameOptions(0, (dir / "x.png").string());
    // Checked without a skip, so the refusal has to give 1 even on a machine with no display.
    EXPECT_EQ(runDesktop(noFrames), 1) << "a screenshot needs a frame count";

    DesktopOptions failing = gameOptions(5, "");
    failing.boot = [](engine::Engine&, const DesktopOptions&) { return false; };
    const int status = runDesktop(failing);
    // Where no window can be opened the run ends with 2 whatever the boot would return, so this
    // case has to be ruled out first.
    if (status == 2) GTEST_SKIP() << "no display or OpenGL 3.3 context here";
    EXPECT_EQ(status, 1);
}

TEST_F(DesktopRunnerTest, NoDisplayAtAllExitsWithTwo) {
    // SetUp may have chosen SDL's offscreen driver, which can give a context without a screen.
    // Clearing it along with both display variables leaves SDL no such way out.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
    testing::internal::CaptureStderr();
    const int status = runDesktop(gameOptions(3, ""));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    // The message has to name both ways on: simulating without a window, or running under a
    // virtual display.
    EXPECT_NE(err.find("spintops simulate"), std::string::npos) << err;
    EXPECT_NE(err.find("xvfb-run"), std::string::npos) << err;
}

} // namespace
