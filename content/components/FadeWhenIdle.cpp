/*
 * Counts the seconds since the text last changed and turns them into the element's opacity; the
 * text's change event resets both.
 */
#include "content/components/FadeWhenIdle.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace content {

void FadeWhenIdle::awake() {
    m_group = object().getComponent<engine::ui::OpacityGroup>();
    if (!m_group) m_group = object().addComponent<engine::ui::OpacityGroup>();
    if (auto* text = object().getComponent<engine::ui::Text>()) {
        m_listener = text->textChanged.add([this](const std::string&) {
            m_idle = 0;
            m_group->setAlpha(1);
        });
    }
}

void FadeWhenIdle::update() {
    m_idle += engine::Time::deltaTime();
    const float over = m_idle - holdSeconds;
    // With the default times, 2.8 s idle is 0.3 s over, so alpha is 0.5. The 0.001 floor avoids
    // dividing by a zero fade time.
    if (over > 0) m_group->setAlpha(1 - std::min(over / std::max(fadeSeconds, 0.001f), 1.0f));
}

void FadeWhenIdle::onDestroy() {
    // The listener captures this, so it must not outlive the component.
    if (auto* text = object().getComponent<engine::ui::Text>(); text && m_listener) text->textChanged.remove(m_listener);
}

} // namespace content
