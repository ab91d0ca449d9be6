/*
 * Checks a text field's editing cycle: gaining focus by tap or call, taking typed characters and
 * backspaces, respecting a limit, and reporting the end of the edit once focus goes. Typed text
 * goes to the event system, which passes it to the focused field; the field then updates the shown
 * text and the placeholder. Two listeners append each new value and each finished edit to vectors,
 * so the tests can check how often and in what order they fired.
 */
#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

namespace uitest {
namespace {

class UiInputField : public UiFixture {
protected:
    SceneObject* canvas = makeCanvas();
    SceneObject* fieldObject = box("Name", canvas, {100, 100}, {300, 40});
    InputField* field = fieldObject->addComponent<InputField>();
    // Both text components hang below the field's object, so fieldObject has to be initialised
    // before them.
    Text* shown = fill("Text", fieldObject, false)->addComponent<Text>();
    Text* placeholder = fill("Placeholder", fieldObject, false)->addComponent<Text>("Your name");
    std::vector<std::string> changes;
    std::vector<std::string> ends;
    static constexpr vec2 kInside{250, 120};
    static constexpr vec2 kElsewhere{900, 600};

    void SetUp() override {
        field->setTextComponent(shown);
        field->setPlaceholder(placeholder);
        field->onValueChanged.add([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.add([this](const std::string& t) { ends.push_back(t); });
    }
    // Shutting the engine down ends a focused edit, after our vectors are gone.
    void TearDown() override { events.setFocus(nullptr); }
};

TEST_F(UiInputField, TypingNeedsFocusAndShowsTheTextLiterally) {
    events.typeText("ignored");
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(placeholder->enabled());

    tap(kInside);
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(events.focusedField(), field);
    events.typeText("<b");
    // Only x survives of these four characters, so the call causes a single change event.
    events.typeText("\n\tx\x7f");
    EXPECT_EQ(field->text(), "<bx") << "control characters are dropped";
    EXPECT_EQ(changes, (std::vector<std::string>{"<b", "<bx"}));
    EXPECT_EQ(shown->text(), "<bx");
    EXPECT_FALSE(shown->richText());
    EXPECT_FALSE(placeholder->enabled());

    events.backspace();
    events.backspace();
    events.backspace();
    events.backspace(); // on empty: nothing
    EXPECT_EQ(changes.back(), "");
    // Two typing calls and three effective backspaces make five changes; the fourth backspace
    // found no text and reported nothing.
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_TRUE(placeholder->enabled());
}

TEST_F(UiInputField, CharacterLimitCountsCodePoints) {
    field->setCharacterLimit(5);
    field->activate();
    events.typeText("H\xc3\xa9llo w\xc3\xb6rld");
    // The limit of 5 cuts the input after the o. The accented letter takes two bytes, so five code
    // points are stored as six bytes.
    EXPECT_EQ(field->text(), "H\xc3\xa9llo");
    events.typeText("!");
    EXPECT_EQ(field->text(), "H\xc3\xa9llo");
    events.backspace();
    events.backspace();
    events.backspace();
    events.backspace();
    EXPECT_EQ(field->text(), "H") << "the two bytes of é go together";
    field->setText("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
    // Setting the text from code obeys the limit too: six two-byte letters go in and five remain.
    EXPECT_EQ(field->text(), "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
    // Lowering the limit shortens the existing text at once, without waiting for the next edit.
    field->setCharacterLimit(2);
    EXPECT_EQ(field->text(), "\xc3\xa9\xc3\xa9");
}

TEST_F(UiInputField, TheEditEndsWhenFocusIsLost) {
    SceneObject* otherObject = box("Other", canvas, {100, 200}, {300, 40});
    auto* other = otherObject->addComponent<InputField>();

    tap(kInside);
    events.typeText("Ann");
    tap(kElsewhere);
    EXPECT_EQ(ends, (std::vector<std::string>{"Ann"}));
    EXPECT_FALSE(field->isFocused());
    events.typeText("x");
    EXPECT_EQ(field->text(), "Ann");

    tap(kInside);
    tap({250, 220}); // the other field takes the focus
    // The second edit typed nothing, yet its end is reported as well. The other field has no
    // listener here, so its edits don't add to ends.
    EXPECT_EQ(ends.size(), 2u);
    EXPECT_TRUE(other->isFocused());
    events.typeText("B");
    EXPECT_EQ(other->text(), "B");

    tap(kInside);
    events.submit();
    EXPECT_EQ(ends.size(), 3u);
    EXPECT_EQ(events.focusedField(), nullptr);

    tap(kInside);
    fieldObject->setActive(false);
    EXPECT_EQ(ends.size(), 4u) << "deactivation ends the edit";
    EXPECT_EQ(events.focusedField(), nullptr);
    fieldObject->setActive(true);

    field->setInteractable(false);
    tap(kInside);
    EXPECT_FALSE(field->isFocused());
}

} // namespace
} // namespace uitest
