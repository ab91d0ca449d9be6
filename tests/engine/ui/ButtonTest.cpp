#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/UiFixture.h"

namespace uitest {
namespace {

class MenuBase : public Component {
public:
    // Sits in the base class and returns a value, so binding it covers both an ignored result and
    // a method pointer whose class is MenuBase while the target is a PauseMenu.
    bool Quit() { return ++quits > 0; }
    int quits = 0;
};

class PauseMenu : public MenuBase {
public:
    int resumed = 0;
    void Resume() { ++resumed; }
    int Count() const { return resumed; }
};

class UiButton : public UiFixture {
protected:
    // Member initialisers run in declaration order: the canvas must stay above the box parented to
    // it, and the box above the two component lines.
    SceneObject* canvas = makeCanvas();
    SceneObject* buttonObject = box("Resume", canvas, {100, 100}, {200, 80});
    Button* button = buttonObject->addComponent<Button>();
    Image* image = buttonObject->getComponent<Image>();
    // The box spans x 100 to 300 and y 100 to 180, so this is its centre, while kOutside misses it
    // on both axes.
    static constexpr vec2 kInside{200, 140};
    static constexpr vec2 kOutside{700, 500};
};

TEST_F(UiButton, RunsABoundComponentOperationAndSkipsItOnceTheTargetIsDestroyed) {
    auto* menu = createObject("PauseMenu")->addComponent<PauseMenu>();
    const Component* menuKey = menu; // for unbinding once `menu` dangles
    EXPECT_NE(button->bind(menu, &PauseMenu::Resume), 0u);
    button->bind(menu, &PauseMenu::Quit);  // inherited, and its result is ignored
    button->bind(menu, &PauseMenu::Count); // const operations bind too
    tap(kInside);
    EXPECT_EQ(menu->resumed, 1);
    EXPECT_EQ(menu->quits, 1);

    // Deferred destroy: still called this frame, skipped once it took effect.
    destroy(menu);
    tap(kInside);
    EXPECT_EQ(menu->resumed, 2);
    engine.step();
    LogCapture capture;
    tap(kInside);
    EXPECT_EQ(capture.count(LogSeverity::Warning), 3) << "one per stale binding";

    // Immediate destroy of the component alone, its object staying.
    while (button->unbind(menuKey)) {
    }
    // The loop above took out the three stale bindings one call at a time, with the old pointer
    // value as the key.
    EXPECT_TRUE(button->onClick.empty());
    auto* other = createObject("Other")->addComponent<PauseMenu>();
    button->bind(other, &PauseMenu::Resume);
    destroyImmediate(other);
    capture.clear();
    tap(kInside);
    EXPECT_EQ(capture.count(LogSeverity::Warning), 1);
    EXPECT_TRUE(capture.contains("the bound component is gone"));
}

TEST_F(UiButton, UnbindAndBadBindings) {
    auto* menu = createObject("PauseMenu")->addComponent<PauseMenu>();
    button->bind(menu, &PauseMenu::Resume);
    EXPECT_TRUE(button->unbind(menu));
    EXPECT_FALSE(button->unbind(menu));
    tap(kInside);
    EXPECT_EQ(menu->resumed, 0);

    LogCapture capture;
    // The cast gives the null a class type for bind to work with; the returned 0 means that
    // nothing was bound.
    EXPECT_EQ(button->bind(static_cast<PauseMenu*>(nullptr), &PauseMenu::Resume), 0u);
    EXPECT_EQ(capture.count(LogSeverity::Error), 1);
    EXPECT_TRUE(button->onClick.empty());
}

TEST_F(UiButton, ClicksOnlyWhileInteractableAndWithTheLeftButton) {
    int clicks = 0;
    button->onClick.add([&] { ++clicks; });
    events.pointerDown(kInside, 0, PointerButton::Right);
    // The up event names no button, so the right-button press alone has to rule out the click.
    events.pointerUp(kInside);
    EXPECT_EQ(clicks, 0);

    button->setEnabled(false);
    tap(kInside);
    button->setEnabled(true);
    auto* group = canvas->addComponent<OpacityGroup>();
    group->setInteractable(false);
    tap(kInside);
    // Neither tap counted: the first met a disabled button, the second a button under a group that
    // was not interactable.
    EXPECT_EQ(clicks, 0);
    group->setInteractable(true);
    tap(kInside);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiButton, TintsItsTargetGraphicByState) {
    ColorBlock colors;
    colors.normal = {1, 1, 1, 1};
    colors.highlighted = {0.9f, 0.9f, 0.9f, 1};
    colors.pressed = {0.5f, 0.5f, 0.5f, 1};
    colors.disabled = {0.3f, 0.3f, 0.3f, 0.5f};
    button->setColors(colors);

    EXPECT_EQ(image->tint(), colors.normal);
    events.pointerMove(kInside);
    EXPECT_EQ(button->state(), SelectionState::Highlighted);
    EXPECT_EQ(image->tint(), colors.highlighted);
    events.pointerDown(kInside);
    EXPECT_EQ(image->tint(), colors.pressed);
    events.pointerMove(kOutside);
    EXPECT_EQ(image->tint(), colors.normal) << "pressed shows only while the pointer is over it";
    events.pointerMove(kInside);
    EXPECT_EQ(image->tint(), colors.pressed);
    events.pointerUp(kInside);
    EXPECT_EQ(image->tint(), colors.highlighted);

    button->setInteractable(false);
    EXPECT_EQ(image->tint(), colors.disabled);
    button->setInteractable(true);
    // A group that changes without telling the button is picked up each frame.
    canvas->addComponent<OpacityGroup>()->setInteractable(false);
    engine.step();
    EXPECT_EQ(image->tint(), colors.disabled);

    // Another target graphic: the old one is released from the tint.
    auto* icon = box("Icon", buttonObject, {0, 0}, {10, 10})->getComponent<Image>();
    button->setTargetGraphic(icon);
    EXPECT_EQ(image->tint(), kWhite);
    // The canvas group is still not interactable, so the new target takes the disabled tint at
    // once, without a frame step.
    EXPECT_EQ(icon->tint(), colors.disabled);
}

// Groups that refuse interaction are counted, so the buttons need not walk up
// the tree while none does: a count that drops too far would free them early.
TEST_F(UiButton, AGroupHoldsItsButtonsUntilItAllowsThem) {
    auto* group = canvas->addComponent<OpacityGroup>();
    group->setInteractable(false);
    // Elsewhere: a group allowed that never refused, one that refused and goes, one that goes allowing.
    createObject("Elsewhere")->addComponent<OpacityGroup>()->setInteractable(true);
    EXPECT_FALSE(button->isInteractable());
    SceneObject* refusing = createObject("Refusing");
    refusing->addComponent<OpacityGroup>()->setInteractable(false);
    refusing->getComponent<OpacityGroup>()->setInteractable(false);
    SceneObject* allowing = createObject("Allowing");
    allowing->addComponent<OpacityGroup>();
    destroy(refusing);
    destroy(allowing);
    engine.step();
    engine.step();
    EXPECT_FALSE(button->isInteractable());
    EXPECT_EQ(image->tint(), ColorBlock{}.disabled);

    group->setInteractable(true);
    EXPECT_TRUE(button->isInteractable());
}

} // namespace
} // namespace uitest
