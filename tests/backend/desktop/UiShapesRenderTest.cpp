// UI shapes and text rims as the desktop renderer draws them, offscreen:
// a "star" sprite is a star (its square's corners stay clear, its middle is
// filled), and a text with an outline is rimmed in that colour all round.
// Skipped, with the reason, where no OpenGL 3.3 context can be had.

#include <memory>

#include <gtest/gtest.h>

#include "backend/desktop/DesktopPlatform.h"
#include "backend/desktop/DesktopTestSupport.h"
#include "backend/desktop/platform/DesktopWindow.h"
#include "backend/desktop/platform/SdlSession.h"
#include "engine/Engine.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace backend::desktop;
using namespace engine;

namespace {

class UiShapesRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        desktoptest::useHeadlessDrivers();
        desktoptest::freshDataFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        sdl = std::make_unique<SdlSession>();
        if (!sdl->video()) GTEST_SKIP() << "no SDL video: " << sdl->error();
        WindowConfig config;
        config.hidden = true;
        std::string error;
        window = DesktopWindow::create(config, error);
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 context: " << error;
        game = std::make_unique<Engine>(std::make_unique<VirtualClock>(1.0 / 60.0));
        PlatformConfig pc;
        pc.pauseOnFocusLoss = false;
        pc.rememberWindow = false;
        pc.fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        platform = std::make_unique<DesktopPlatform>(*game, *window, pc);
        ASSERT_TRUE(platform->ready());
        canvas = ui::uiCanvas(nullptr, "Canvas");
        SceneObject* back = ui::createUiObject("Back", canvas);
        back->getComponent<ui::RectTransform>()->stretchToParent();
        back->addComponent<ui::Image>(ui::Color{0.9f, 0.9f, 0.9f, 1});
    }
    void TearDown() override {
        platform.reset();
        game.reset();
        window.reset();
        sdl.reset();
    }
    Image render() {
        platform->requestCapture();
        game->step();
        EXPECT_TRUE(platform->capture().has_value());
        return platform->capture().value_or(Image{});
    }
    // The pixel at canvas coordinates (origin bottom-left, as the UI places things).
    static const std::uint8_t* at(const Image& image, int x, int y) {
        return &image.rgba[(std::size_t(image.height - 1 - y) * std::size_t(image.width) + std::size_t(x)) * 4];
    }

    std::unique_ptr<SdlSession> sdl;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<Engine> game;
    std::unique_ptr<DesktopPlatform> platform;
    SceneObject* canvas = nullptr;
};

TEST_F(UiShapesRenderTest, AStarSpriteIsAStar) {
    // 200 px square centred at (640, 360), pure red.
    SceneObject* star = ui::uiElement(canvas, "Star", ui::kCentre, vec2(0), vec2(200));
    star->addComponent<ui::Image>(ui::Color{1, 0, 0, 1})->setSprite("star");
    const Image image = render();
    ASSERT_EQ(image.width, 1280);
    auto red = [&](int x, int y) {
        const std::uint8_t* p = at(image, x, y);
        return p[0] > 200 && p[1] < 60 && p[2] < 60;
    };
    EXPECT_TRUE(red(640, 360)) << "the middle";
    EXPECT_TRUE(red(640, 440)) << "the upper point";
    // A square would fill its corners, a disc the gaps between the points.
    for (vec2 corner : {vec2(550, 270), vec2(730, 270), vec2(550, 450), vec2(730, 450)})
        EXPECT_FALSE(red(int(corner.x), int(corner.y))) << corner.x << "," << corner.y;
    EXPECT_FALSE(red(640, 290)) << "between the two lower points";
}

TEST_F(UiShapesRenderTest, AnOutlinedTextIsRimmedInItsColour) {
    auto line = [&](const char* name, float y, bool rimmed) {
        ui::Text* t = ui::uiText(canvas, name, ui::kCentre, vec2(0, y), vec2(800, 60), 40, "LOBBY FULL !");
        t->setColor({0.76f, 0.29f, 0.23f, 1});
        if (rimmed) t->setOutline({0, 0, 0, 1});
    };
    line("Rimmed", 100, true);
    line("Plain", -100, false);
    const Image image = render();
    // Near-black pixels in each line's box: the rim makes many, a soft shadow none.
    auto dark = [&](int y0) {
        int n = 0;
        for (int y = y0 - 30; y < y0 + 30; ++y)
            for (int x = 240; x < 1040; ++x) {
                const std::uint8_t* p = at(image, x, y);
                n += p[0] < 40 && p[1] < 40 && p[2] < 40;
            }
        return n;
    };
    EXPECT_GT(dark(460), 300) << "no rim round the outlined text";
    EXPECT_LT(dark(260), 20) << "a plain text grew a rim";
}

} // namespace
