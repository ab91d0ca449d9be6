/*
 * Builds canvases, buttons and dialogues with the helper functions and uses them through
 * slash-separated object paths that start at the canvas, "Menu". The tests step the engine after
 * building or showing elements, before they read positions or press anything. Clicks land in a
 * Counter component, so a press that got through can be told from one that was blocked.
 */
#include <gtest/gtest.h>

#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiPaths.h"

namespace uitest {
namespace {

class Counter : public Component {
public:
    int clicks = 0;
    void Click() { ++clicks; }
};

class UiBuilders : public UiFixture {
protected:
    SceneObject* canvas = uiCanvas(nullptr, "Menu", 3);
    Counter* counter = createObject("Counter")->addComponent<Counter>();
};

TEST_F(UiBuilders, ElementsSitAtTheirAnchorAndOffsetOnTheReferenceCanvas) {
    EXPECT_EQ(canvas->getComponent<Canvas>()->sortOrder(), 3);
    SceneObject* corner = uiElement(canvas, "Corner", vec2(1, 1), vec2(-130, -50), vec2(220, 70));
    engine.step();
    const Rect r = corner->getComponent<RectTransform>()->screenRect();
    // Anchor (1, 1) is the corner at (1280, 720). The offset puts the centre at (1150, 670), and
    // half the size, 110 by 35, gives a minimum of (1040, 635).
    EXPECT_EQ(r.min, vec2(1280 - 130 - 110, 720 - 50 - 35));
    EXPECT_EQ(r.max, vec2(1280 - 130 + 110, 720 - 50 + 35));
}

TEST_F(UiBuilders, AButtonIsPressedByPathAndShowsItsLabel) {
    uiButton(canvas, "Play", vec2(0), vec2(300, 72), "PLAY", {.color = palette::go})->bind(counter, &Counter::Click);
    uiButton(canvas, "Round", vec2(0, -200), vec2(130, 130), "");
    engine.step();
    EXPECT_TRUE(press("Menu/Play"));
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(readText("Menu/Play/Label"), "PLAY");
    // An empty label text creates no Label child at all.
    EXPECT_EQ(find("Menu/Round/Label"), nullptr);
}

TEST_F(UiBuilders, ADialogueIsBuiltHiddenAndBlocksWhatLiesBelowOnceOpen) {
    uiButton(canvas, "Behind", vec2(0), vec2(300, 72), "BEHIND")->bind(counter, &Counter::Click);
    Dialogue d = uiDialogue(canvas, "Quit", "QUIT?", {.titleColor = palette::danger});
    uiButton(d.panel, "Yes", vec2(0, -100), vec2(200, 64), "YES");
    engine.step();
    EXPECT_FALSE(isVisible("Menu/Quit/Panel/Yes"));
    // The hidden dialogue doesn't block: this press is the one click counted at the end.
    EXPECT_TRUE(press("Menu/Behind"));

    d.root->setActive(true);
    engine.step();
    EXPECT_TRUE(isVisible("Menu/Quit/Panel/Yes"));
    EXPECT_EQ(readText("Menu/Quit/Panel/Title"), "QUIT?");
    EXPECT_EQ(d.title->color(), palette::danger);
    // The open dialogue now takes the press, so clicks stays at 1.
    EXPECT_FALSE(press("Menu/Behind"));
    EXPECT_EQ(counter->clicks, 1);
}

} // namespace
} // namespace uitest
