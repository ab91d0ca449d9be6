/*
 * Edits a string of UTF-8 text and keeps the shown text and placeholder in step with it. Typing,
 * backspace, the setters and a new limit all go through set, which cuts, stores, refreshes the
 * display and only then notifies. Focus is requested from UiEventSystem; m_focused changes only in
 * focusGained and focusLost.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"

namespace engine::ui {
namespace {

// Continuation bytes have 10 as their top two bits: in "é" (C3 A9), A9 & C0 is 80, while C3 & C0
// is C0.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte length of the first `count` code points of `text`.
std::size_t prefixBytes(std::string_view text, int count) {
    // Each round takes a lead byte and its continuation bytes, so a cut never splits a character:
    // two characters of "aéb" are 3 bytes.
    std::size_t i = 0;
    for (int n = 0; n < count && i < text.size(); ++n) {
        ++i;
        while (i < text.size() && isContinuation(text[i])) ++i;
    }
    return i;
}

int codePoints(std::string_view text) {
    int n = 0;
    for (char c : text) n += isContinuation(c) ? 0 : 1;
    return n;
}

} // namespace

void InputField::setCharacterLimit(int limit) {
    // Zero or less means no limit; a tighter limit shortens the present text at once and notifies.
    m_characterLimit = limit > 0 ? limit : 0;
    set(m_text, true);
}

Text* InputField::textComponent() const { return m_textComponent.get(); }

Text* InputField::placeholder() const { return m_placeholder.get(); }

void InputField::setTextComponent(Text* text) {
    m_textComponent = text;
    updateDisplay();
}

void InputField::setPlaceholder(Text* placeholder) {
    m_placeholder = placeholder;
    updateDisplay();
}

void InputField::activate() {
    if (isInteractable()) UiEventSystem::get().setFocus(this);
}

void InputField::deactivate() {
    // Without this check, disabling an unfocused field would take the focus from another one.
    if (!m_focused) return;
    if (UiEventSystem* events = UiEventSystem::find()) events->setFocus(nullptr);
}

void InputField::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (e.button == PointerButton::Left) activate();
}

void InputField::onDisable() {
    deactivate();
    Selectable::onDisable();
}

void InputField::focusGained() { m_focused = true; }

void InputField::focusLost() {
    m_focused = false;
    // Listeners get a copy, so one that sets the text does not change the string it was passed.
    const std::string text = m_text;
    onEndEdit.invoke(text);
}

void InputField::type(std::string_view utf8) {
    if (!isInteractable()) return;
    std::string typed;
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        // Drops control characters such as tab and newline. The unsigned value matters: where char
        // is signed, bytes from 0x80 up would be negative and be lost.
        if (u >= 0x20 && u != 0x7F) typed += c;
    }
    if (!typed.empty()) set(m_text + typed, true);
}

void InputField::backspace() {
    if (!isInteractable() || m_text.empty()) return;
    std::size_t end = m_text.size() - 1;
    while (end > 0 && isContinuation(m_text[end])) --end;
    set(m_text.substr(0, end), true);
}

void InputField::set(std::string text, bool notify) {
    if (m_characterLimit > 0 && codePoints(text) > m_characterLimit) text.resize(prefixBytes(text, m_characterLimit));
    if (text == m_text) {
        // Typing at the limit ends here, as the text is cut back to what it was and no event
        // fires.
        updateDisplay();
        return;
    }
    m_text = std::move(text);
    updateDisplay();
    if (notify) {
        const std::string copy = m_text;
        onValueChanged.invoke(copy);
    }
}

void InputField::updateDisplay() {
    if (Text* shown = m_textComponent.get()) {
        // Typed text is shown as typed: a "<" must not start a colour tag.
        shown->setRichText(false);
        shown->setText(m_text);
    }
    if (Text* placeholder = m_placeholder.get()) placeholder->setEnabled(m_text.empty());
}

} // namespace engine::ui
