#pragma once
// A UI text: the raw string exactly as set (mark-up included), its colour,
// size and alignment, and the coloured runs the renderer draws. The layout
// side (rect transforms, canvases) builds on this later.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/TextMarkup.h"

namespace engine::ui {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Component {
public:
    Text() = default;
    explicit Text(std::string text) : m_text(std::move(text)) {}

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    // Raised after the text changes, with the new text.
    Event<const std::string&> textChanged;
    // The default colour of runs outside any colour tag.
    Color color() const { return m_color; }
    void setColor(Color color);
    float fontSize() const { return m_fontSize; }
    void setFontSize(float size) { m_fontSize = size > 0 ? size : 1.0f; }
    TextAlignment alignment() const { return m_alignment; }
    void setAlignment(TextAlignment alignment) { m_alignment = alignment; }
    // A rim drawn around every glyph, so coloured words read on any
    // background; alpha 0 (the default) draws the usual soft shadow instead.
    Color outline() const { return m_outline; }
    void setOutline(Color color) { m_outline = color; }
    // Off: tags are shown literally.
    bool richText() const { return m_richText; }
    void setRichText(bool on);

    // Rebuilt lazily after the text, colour or rich-text flag changes.
    const std::vector<ColoredRun>& runs() const;
    // What a reader sees: the text without its tags.
    std::string plainText() const;

protected:
    // For subclasses with their own inputs to the runs.
    void markRunsDirty() { m_runsDirty = true; }

private:
    std::string m_text;
    Color m_color = kWhite;
    Color m_outline{0, 0, 0, 0};
    float m_fontSize = 14;
    TextAlignment m_alignment = TextAlignment::UpperLeft;
    bool m_richText = true;
    mutable std::vector<ColoredRun> m_runs;
    mutable bool m_runsDirty = true;
};

} // namespace engine::ui
