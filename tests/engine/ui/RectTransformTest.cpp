/*
 * Checks the geometry of UI elements at two levels: laying out one rectangle inside a given
 * parent, and scaling a whole canvas to the screen. The layout tests call the transform directly
 * with a fixed parent rectangle. The canvas tests change the global screen size and read each
 * element both in canvas units and in screen pixels, the second being the first times the scale
 * factor when the canvas starts at the origin.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Log.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiTree.h"
#include "engine/ui/UiFixture.h"

namespace uitest {
namespace {

// Compares the corners within a thousandth of a unit, because layout and scaling leave small
// floating-point errors that an exact comparison would report.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f);
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f);
    EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f);
    EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f);
}

class UiRectTransform : public UiFixture {};

TEST_F(UiRectTransform, LaysOutFromAnchorsPivotPositionAndSize) {
    struct Case {
        const char* label;
        vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;
    };
    const Rect parent{{100, 50}, {500, 350}};
    // The anchors pick a region of the parent, the size delta is added to that region's size, and
    // the pivot is placed at its matching point in the region plus the position. For the
    // off-centre pivot the region is the point (300, 200), so the pivot lands on (320, 190). With
    // size 100 by 40 the lower-left corner is (320 - 25, 190 - 30), which is (295, 160).
    const std::vector<Case> cases = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 60}, {{250, 170}, {350, 230}}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 40}, {{110, 70}, {160, 110}}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 30}, {{410, 310}, {490, 340}}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {{110, 70}, {490, 330}}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {-40, 50}, {{120, 55}, {480, 105}}},
        {"off-centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {20, -10}, {100, 40},
         {{295, 160}, {395, 200}}},
        {"partial anchors", {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 20}, {{200, 190}, {400, 210}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* rect = createObject(c.label)->addComponent<RectTransform>();
        rect->setAnchors(c.anchorMin, c.anchorMax);
        rect->setPivot(c.pivot);
        rect->setAnchoredPosition(c.position);
        rect->setSizeDelta(c.sizeDelta);
        const Rect laid = rect->layoutIn(parent);
        expectRect(laid, c.expected);
        // Offsets are the corners' distances from their anchor corners.
        const vec2 regionMin = parent.min + parent.size() * c.anchorMin;
        const vec2 regionMax = parent.min + parent.size() * c.anchorMax;
        // For the bottom bar the region runs from (100, 50) to (500, 50) and the result from (120,
        // 55) to (480, 105), so the offsets are (20, 5) and (-20, 55).
        expectRect({rect->offsetMin(), rect->offsetMax()}, {laid.min - regionMin, laid.max - regionMax});
    }
}

TEST_F(UiRectTransform, SettingOneOffsetKeepsTheOtherCorner) {
    const Rect parent{{100, 50}, {500, 350}};
    auto* rect = createObject("Panel")->addComponent<RectTransform>();
    rect->setAnchors({0, 0}, {1, 1});
    rect->setPivot({0.3f, 0.6f});
    rect->setOffsetMin({10, 20});
    rect->setOffsetMax({-30, -40});
    // With fully stretched anchors the offsets add straight to the parent's corners: (100 + 10, 50
    // + 20) and (500 - 30, 350 - 40). The uneven pivot must not show in the result.
    expectRect(rect->layoutIn(parent), {{110, 70}, {470, 310}});

    // Moving one corner changes the size as well as the position. Both have to be adjusted
    // together, or the upper corner would shift from (470, 310).
    rect->setOffsetMin({50, 60});
    expectRect(rect->layoutIn(parent), {{150, 110}, {470, 310}});
    rect->setOffsetMax({0, 0});
    expectRect(rect->layoutIn(parent), {{150, 110}, {500, 350}});

    rect->stretchToParent();
    expectRect(rect->layoutIn(parent), parent);
}

class UiCanvasScaling : public UiFixture {};

TEST_F(UiCanvasScaling, ScaleFactorFollowsWidthHeightOrABlend) {
    struct Case {
        vec2 screen;
        float match;
        float scale;
    };
    // Match 0 divides the width by 1280, match 1 the height by 720. Between them the blend is
    // geometric: 640 by 1440 has ratios 0.5 and 2, and halfway gives 1, where a plain average
    // would give 1.25.
    const std::vector<Case> cases = {
        {{1280, 720}, 0, 1},      {{2560, 1440}, 0, 2},       {{1920, 1080}, 1, 1.5f},
        {{1280, 1440}, 0, 1},     {{1280, 1440}, 1, 2},       {{1280, 1440}, 0.5f, std::sqrt(2.0f)},
        {{640, 1440}, 0.5f, 1},   {{800, 600}, 0, 0.625f},
    };
    auto* canvas = makeCanvas()->getComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        Screen::setSize(c.screen);
        canvas->setMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        // The canvas measures the screen divided by the scale, so 800 by 600 at 0.625 becomes 1280
        // by 960 units.
        expectRect(canvas->rect(), {{0, 0}, c.screen / c.scale});
    }
    canvas->setScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvas->setConstantScaleFactor(1.5f);
    // The screen is still 800 by 600 from the last case, but in this mode its size no longer
    // affects the factor.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
}

TEST_F(UiCanvasScaling, ACornerAnchoredElementAtTwoScreenSizes) {
    SceneObject* canvas = makeCanvas();
    auto* badge = createUiObject("Badge", canvas)->getComponent<RectTransform>();
    badge->setAnchors({1, 1}, {1, 1});
    badge->setPivot({1, 1});
    badge->setAnchoredPosition({-20, -20});
    badge->setSizeDelta({200, 100});

    // The canvas is 1280 by 720 units, so the upper corner lies at (1280 - 20, 720 - 20), and the
    // size of 200 by 100 extends down and left from there.
    expectRect(badge->canvasRect(), {{1060, 600}, {1260, 700}});
    expectRect(badge->screenRect(), {{1060, 600}, {1260, 700}});

    Screen::setSize({2560, 1440});
    expectRect(badge->canvasRect(), {{1060, 600}, {1260, 700}});
    expectRect(badge->screenRect(), {{2120, 1200}, {2520, 1400}});

    // A wider screen matched on width: the canvas gets shorter, the badge stays in its corner.
    Screen::setSize({1440, 720});
    // The scale is 1440 / 1280 = 1.125, which leaves a canvas height of 720 / 1.125 = 640. The
    // badge's top therefore drops from 700 to 620.
    expectRect(badge->canvasRect(), {{1060, 520}, {1260, 620}});
    // The same corners times 1.125, for example 1260 to 1417.5 and 620 to 697.5.
    expectRect(badge->screenRect(), {{1192.5f, 585}, {1417.5f, 697.5f}});

    LogCapture capture;
    Screen::setSize({0, 100});
    // A size with a zero side is refused with one warning and the previous size stays in force.
    EXPECT_EQ(Screen::size(), vec2(1440, 720));
    EXPECT_EQ(capture.count(LogSeverity::Warning), 1);
}

TEST_F(UiCanvasScaling, ChildrenFollowParentsAndLocalScale) {
    SceneObject* canvas = makeCanvas();
    SceneObject* panel = box("Panel", canvas, {100, 100}, {400, 200});
    SceneObject* group = createObject("Group", panel); // no RectTransform: fills the panel
    SceneObject* icon = box("Icon", group, {10, 10}, {20, 20});
    // The icon's offset of 10 counts from the panel's corner at 100, since the group in between
    // adds no offset of its own.
    expectRect(icon->getComponent<RectTransform>()->canvasRect(), {{110, 110}, {130, 130}});
    expectRect(geometryOf(*group)->screen(), {{100, 100}, {500, 300}});

    // Scaled about the panel's pivot (its lower-left corner here), children included.
    panel->transform().setLocalScale({2, 2, 1});
    expectRect(panel->getComponent<RectTransform>()->canvasRect(), {{100, 100}, {900, 500}});
    // Offset and size both double around (100, 100): 10 becomes 20 and 30 becomes 60, giving 120
    // and 160.
    expectRect(icon->getComponent<RectTransform>()->canvasRect(), {{120, 120}, {160, 160}});
    Screen::setSize({2560, 1440});
    expectRect(icon->getComponent<RectTransform>()->screenRect(), {{240, 240}, {320, 320}});

    auto* loose = createUiObject("Loose")->getComponent<RectTransform>();
    EXPECT_TRUE(loose->screenRect().empty()) << "not under a canvas";
}

} // namespace
} // namespace uitest
