#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiNavigation.h"
#include "engine/ui/UiFixture.h"

namespace uitest {
namespace {

// A menu sketched in canvas pixels:   [A]  [B]  [C]      (top row)
//                                          [D]           (below B)
class UiNavigationTest : public UiFixture {
protected:
    UiNavigation& nav = UiNavigation::get();
    // Initialisers run in declaration order, so the canvas must stand above the buttons placed on
    // it.
    SceneObject* canvas = makeCanvas();
    std::vector<std::string> clicks;

    Button* button(const std::string& name, vec2 corner) {
        auto* b = box(name, canvas, corner, {160, 60})->addComponent<Button>();
        // The name is captured by value: the parameter may refer to a temporary that is gone by
        // the time of a click.
        b->onClick.add([this, name] { clicks.push_back(name); });
        return b;
    }
    Button* a = button("A", {200, 500});
    Button* b = button("B", {560, 500});
    Button* c = button("C", {920, 500});
    Button* d = button("D", {560, 300});

    // Press and release get a frame each, so the engine sees the key both down and up. This hides
    // the base fixture's pointer tap() here.
    void tap(Key key) {
        Input::get().setKey(key, true);
        engine.step();
        Input::get().setKey(key, false);
        engine.step();
    }
    std::string focus() const { return nav.focused() ? nav.focused()->object().name() : ""; }
};

TEST_F(UiNavigationTest, ArrowsMoveToTheNearestControlThatWayAndEnterPressesIt) {
    engine.step();
    tap(Key::Right); // no focus yet: the control nearest the screen's centre
    EXPECT_EQ(focus(), "D");
    // A repeated name marks an edge: Right from C and Down from D find nothing further, and the
    // focus stays.
    const struct {
        Key key;
        const char* then;
    } moves[] = {{Key::Up, "B"}, {Key::Right, "C"}, {Key::Right, "C"}, {Key::Left, "B"}, {Key::Left, "A"},
                 {Key::Down, "D"}, {Key::Down, "D"}};
    for (const auto& m : moves) {
        tap(m.key);
        EXPECT_EQ(focus(), m.then);
    }
    EXPECT_EQ(d->state(), SelectionState::Highlighted);
    tap(Key::Enter);
    EXPECT_EQ(clicks, std::vector<std::string>{"D"});
}

// A wide button over a row of two, and one straight below those: down goes
// to the row in line first, not to the one squarely below but further away.
TEST_F(UiNavigationTest, TheNextRowInLineComesBeforeAControlFurtherAway) {
    // The members a to d dangle from here on and must not be used again in this test.
    for (Button* old : {a, b, c, d}) destroyImmediate(&old->object());
    Button* play = button("Play", {450, 500});
    play->object().getComponent<RectTransform>()->setSizeDelta({380, 100});
    button("Left", {380, 380});
    button("Right", {650, 380});
    button("Below", {560, 200});
    engine.step();
    nav.setFocused(play);
    // Right's centre (x = 730) is 90 pixels off Play's (x = 640) and Left's (x = 460) is 180 off,
    // so Down picks Right. Up from Below, also centred on 640, picks it for the same reason.
    const struct {
        Key key;
        const char* then;
    } moves[] = {{Key::Down, "Right"}, {Key::Down, "Below"}, {Key::Up, "Right"}, {Key::Left, "Left"}, {Key::Up, "Play"}};
    for (const auto& m : moves) {
        tap(m.key);
        EXPECT_EQ(focus(), m.then);
    }
}

TEST_F(UiNavigationTest, TabGoesInReadingOrderAndWrapsAround) {
    engine.step();
    std::vector<std::string> seen;
    // Four controls and five presses: the fifth shows the wrap back to A.
    for (int i = 0; i < 5; ++i) {
        tap(Key::Tab);
        seen.push_back(focus());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "D", "A"}));
}

TEST_F(UiNavigationTest, OnlyControlsThePointerCouldPressAreReached) {
    c->setInteractable(false);
    a->setNavigable(false);
    engine.step();
    auto names = [&] {
        std::vector<std::string> out;
        for (Selectable* s : nav.candidates()) out.push_back(s->object().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "D"}));
    nav.setFocused(b);
    // A dialog's backdrop over everything: nothing under it is reachable, and the focus goes.
    SceneObject* dialog = makeCanvas("Dialog", 5);
    fill("Backdrop", dialog);
    engine.step();
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(nav.focused(), nullptr);
    tap(Key::Enter);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiNavigationTest, AFocusedSliderStepsWithLeftAndRight) {
    auto* slider = box("Volume", canvas, {560, 100}, {300, 30})->addComponent<Slider>();
    slider->setValue(0.5f);
    engine.step();
    nav.setFocused(slider);
    tap(Key::Right);
    EXPECT_NEAR(slider->value(), 0.6f, 1e-5);
    tap(Key::Left);
    tap(Key::Left);
    EXPECT_NEAR(slider->value(), 0.4f, 1e-5);
    EXPECT_EQ(focus(), "Volume");
    tap(Key::Up);
    EXPECT_EQ(focus(), "D");

    // Whole numbers (a star rating): a key is one step, never a fraction lost to rounding.
    slider->setMinValue(0);
    slider->setMaxValue(5);
    slider->setWholeNumbers(true);
    slider->setValue(2);
    nav.setFocused(slider);
    tap(Key::Right);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    tap(Key::Left);
    tap(Key::Left);
    EXPECT_FLOAT_EQ(slider->value(), 1);
}

// A screen opens on its primary, a dialogue over it on the dialogue's, and
// closing the dialogue gives the focus back to the screen's; Enter presses
// the primary at once, even after the pointer took the highlight away.
TEST_F(UiNavigationTest, EachLayerOpensOnItsPrimaryAndEnterWorksAtOnce) {
    b->setPrimary(true);
    engine.step();
    EXPECT_EQ(focus(), "B");
    tap(Key::Right);
    EXPECT_EQ(focus(), "C") << "the first arrow goes from the primary, that way";

    SceneObject* dialog = makeCanvas("Dialog", 5);
    fill("Backdrop", dialog);
    auto* quit = box("Quit", dialog, {420, 300}, {160, 60})->addComponent<Button>();
    auto* stay = box("Stay", dialog, {700, 300}, {160, 60})->addComponent<Button>();
    quit->onClick.add([this] { clicks.push_back("Quit"); });
    stay->onClick.add([this] { clicks.push_back("Stay"); });
    stay->setPrimary(true);
    engine.step();
    EXPECT_EQ(focus(), "Stay");
    tap(Key::Left);
    EXPECT_EQ(focus(), "Quit");
    dialog->setActive(false);
    engine.step();
    EXPECT_EQ(focus(), "B") << "the uncovered screen's primary";

    Input::get().setPointer({10, 10}, true);
    engine.step();
    Input::get().setPointer({10, 10}, false);
    engine.step();
    EXPECT_EQ(nav.focused(), nullptr) << "the pointer took the highlight away";
    tap(Key::Enter);
    EXPECT_EQ(clicks, std::vector<std::string>{"B"});
    dialog->setActive(true);
    engine.step();
    EXPECT_EQ(focus(), "Stay") << "the dialogue opened again";
}

TEST_F(UiNavigationTest, APointerPressClearsTheFocus) {
    engine.step();
    nav.setFocused(b);
    // The point lies on no control, so a press on empty space is enough to drop the focus.
    Input::get().setPointer({10, 10}, true);
    engine.step();
    EXPECT_EQ(nav.focused(), nullptr);
    Input::get().setPointer({10, 10}, false);
    engine.step();
}

} // namespace
} // namespace uitest
