#pragma once
// A one-line text entry. A press on it takes the focus (one field at a time,
// kept by the UiEventSystem); the platform delivers typed characters,
// backspace and enter to the focused field through the event system. Losing
// the focus (a press elsewhere, enter, deactivation) ends the edit.
// The text component shows the text literally; the placeholder shows while
// the text is empty.

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Text;

class InputField : public Selectable {
public:
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return m_text; }
    // Cut to the character limit; listeners hear only real changes.
    void setText(std::string text) { set(std::move(text), true); }
    void setTextWithoutNotify(std::string text) { set(std::move(text), false); }
    // In characters (UTF-8 code points); 0: no limit.
    int characterLimit() const { return m_characterLimit; }
    void setCharacterLimit(int limit);

    Text* textComponent() const;
    void setTextComponent(Text* text);
    Text* placeholder() const;
    void setPlaceholder(Text* placeholder);

    bool isFocused() const { return m_focused; }
    // Takes the focus when interactable.
    void activate();
    void deactivate();

    void onPointerDown(const PointerEvent& e) override;
    void onDisable() override;

private:
    friend class UiEventSystem;
    // From UiEventSystem, which owns the focus.
    void focusGained();
    void focusLost();
    void type(std::string_view utf8);
    void backspace();

    void set(std::string text, bool notify);
    void updateDisplay();

    std::string m_text;
    int m_characterLimit = 0;
    WeakRef<Text> m_textComponent;
    WeakRef<Text> m_placeholder;
    bool m_focused = false;
};

} // namespace engine::ui
