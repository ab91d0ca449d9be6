/*
 * Checks toggles alone and in a group, using real taps on boxes placed side by side. A tap flips a
 * toggle, which shows or hides its check image and notifies its listener; a group then keeps its
 * members to one choice. The shared changes list records notifications from all toggles in
 * sequence, so it also proves who was told first.
 */
#include <gtest/gtest.h>

#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiFixture.h"

namespace uitest {
namespace {

class UiToggle : public UiFixture {
protected:
    SceneObject* canvas = makeCanvas();
    std::vector<std::string> changes;

    Toggle* toggle(const std::string& name, float x) {
        SceneObject* o = box(name, canvas, {x, 0}, {50, 50});
        auto* t = o->addComponent<Toggle>();
        // The check box covers 10 to 40 inside the 50-unit toggle, so a centre tap lands on it
        // while it is shown and must still reach the toggle.
        t->setGraphic(box("Check", o, {10, 10}, {30, 30})->getComponent<Image>());
        // The name is captured by copy because the callback outlives this call and its reference
        // parameter.
        t->onValueChanged.add([this, name](bool on) { changes.push_back(name + (on ? "=on" : "=off")); });
        return t;
    }
    static vec2 centreOf(float x) { return {x + 25, 25}; }
};

TEST_F(UiToggle, AClickFlipsItAndItsCheckMark) {
    Toggle* sound = toggle("Sound", 0);
    EXPECT_FALSE(sound->graphic()->enabled());
    tap(centreOf(0));
    EXPECT_TRUE(sound->isOn());
    EXPECT_TRUE(sound->graphic()->enabled());
    tap(centreOf(0));
    EXPECT_FALSE(sound->isOn());
    EXPECT_FALSE(sound->graphic()->enabled());
    sound->setIsOnWithoutNotify(true);
    sound->setInteractable(false);
    tap(centreOf(0));
    EXPECT_TRUE(sound->isOn());
    // The silent switch and the tap on the non-interactable toggle add nothing here.
    EXPECT_EQ(changes, (std::vector<std::string>{"Sound=on", "Sound=off"}));
}

TEST_F(UiToggle, AGroupKeepsExactlyOneOn) {
    auto* group = canvas->addComponent<ToggleGroup>();
    Toggle* easy = toggle("Easy", 0);
    Toggle* normal = toggle("Normal", 100);
    Toggle* hard = toggle("Hard", 200);
    for (Toggle* t : {easy, normal, hard}) t->setGroup(group);

    tap(centreOf(0));
    tap(centreOf(100));
    EXPECT_EQ(changes, (std::vector<std::string>{"Easy=on", "Easy=off", "Normal=on"}))
        << "the old choice goes off first";
    EXPECT_EQ(group->activeToggles(), std::vector<Toggle*>{normal});
    EXPECT_FALSE(easy->graphic()->enabled());

    changes.clear();
    tap(centreOf(100));
    EXPECT_TRUE(normal->isOn()) << "the last one on cannot be switched off";
    EXPECT_TRUE(changes.empty());

    group->setAllowSwitchOff(true);
    // With switching off allowed, the same tap that was refused above now clears the last choice.
    tap(centreOf(100));
    EXPECT_FALSE(group->anyTogglesOn());

    hard->setIsOn(true);
    group->setEnabled(false); // an inactive group imposes nothing
    easy->setIsOn(true);
    EXPECT_TRUE(hard->isOn());
    group->setEnabled(true);
    group->setAllTogglesOff(false);
    EXPECT_FALSE(group->anyTogglesOn());

    destroyImmediate(&hard->object());
    // A destroyed toggle leaves its group's list, so no dead pointer stays among the three
    // registered.
    EXPECT_EQ(group->toggles().size(), 2u);
}

} // namespace
} // namespace uitest
