/*
 * Checks a vertical stack of boxes against hand-worked rectangles in canvas pixels, then taps a
 * row on a larger screen. The list spans (100, 100) to (400, 500), and its children are laid out
 * from the top in creation order.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace uitest {
namespace {

class UiVerticalLayout : public UiFixture {
protected:
    SceneObject* list = box("List", makeCanvas(), {100, 100}, {300, 400});
    VerticalLayoutGroup* layout = list->addComponent<VerticalLayoutGroup>();
    SceneObject* a = box("A", list, {999, 999}, {50, 50}); // anchored position is overridden
    SceneObject* b = box("B", list, {0, 0}, {50, 30});
    SceneObject* c = box("C", list, {0, 0}, {100, 40});

    static Rect canvasRectOf(SceneObject* o) { return o->getComponent<RectTransform>()->canvasRect(); }

    void SetUp() override {
        layout->setPadding({10, 10, 20, 0});
        layout->setSpacing(5);
    }
};

TEST_F(UiVerticalLayout, StacksActiveChildrenFromTheTop) {
    // Padding leaves x from 110 to 390 and a top edge at 480. A takes 50 down to 430, a gap of 5
    // follows, and B starts at 425.
    EXPECT_EQ(canvasRectOf(a), (Rect{{110, 430}, {390, 480}}));
    EXPECT_EQ(canvasRectOf(b), (Rect{{110, 395}, {390, 425}}));
    EXPECT_EQ(canvasRectOf(c), (Rect{{110, 350}, {390, 390}}));

    b->setActive(false);
    EXPECT_EQ(canvasRectOf(c), (Rect{{110, 385}, {390, 425}})) << "a hidden row leaves no gap";

    layout->setControlsChildWidth(false);
    struct Case {
        HorizontalAlignment alignment;
        float left;
    };
    // C keeps its own width of 100 in the 280 available, so centring puts its left edge at 110 +
    // (280 - 100) / 2 = 200.
    for (const Case& k : {Case{HorizontalAlignment::Left, 110}, Case{HorizontalAlignment::Center, 200},
                          Case{HorizontalAlignment::Right, 290}}) {
        layout->setChildAlignment(k.alignment);
        EXPECT_EQ(canvasRectOf(c), (Rect{{k.left, 385}, {k.left + 100, 425}}));
    }

    layout->setEnabled(false);
    EXPECT_EQ(canvasRectOf(c), (Rect{{100, 100}, {200, 140}})) << "anchors apply again";
}

TEST_F(UiVerticalLayout, TapsLandOnTheLaidOutRows) {
    int clicks = 0;
    c->addComponent<Button>()->onClick.add([&] { ++clicks; });
    // Twice the default size, so canvas pixels double on screen. The tap is in screen pixels and
    // hits the row's middle; read as canvas pixels, x = 500 would miss it.
    Screen::setSize({2560, 1440});
    EXPECT_EQ(c->getComponent<RectTransform>()->screenRect(), (Rect{{220, 700}, {780, 780}}));
    tap({500, 740});
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace uitest
