/*
 * Stores a text with its settings and builds the coloured runs from them on demand. Setters that
 * affect the runs only mark them dirty; the next runs() call, direct or through plainText(),
 * rebuilds them.
 */
#include "engine/ui/Text.h"

namespace engine::ui {

void Text::setText(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    // Marked before the event, so a listener that calls runs() gets the new text.
    m_runsDirty = true;
    textChanged.invoke(m_text);
}

void Text::setColor(Color color) {
    if (color == m_color) return;
    m_color = color;
    m_runsDirty = true;
}

void Text::setRichText(bool on) {
    if (on == m_richText) return;
    m_richText = on;
    m_runsDirty = true;
}

const std::vector<ColoredRun>& Text::runs() const {
    if (m_runsDirty) {
        m_runsDirty = false;
        if (m_richText) {
            m_runs = parseMarkup(m_text, m_color);
        } else {
            m_runs.clear();
            // Empty text yields no runs, just as parseMarkup does.
            if (!m_text.empty()) m_runs.push_back({m_text, m_color});
        }
    }
    return m_runs;
}

std::string Text::plainText() const {
    std::string plain;
    for (const ColoredRun& run : runs()) plain += run.text;
    return plain;
}

} // namespace engine::ui
