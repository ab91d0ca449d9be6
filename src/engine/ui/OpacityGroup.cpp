/*
 * Keeps the shared count of refusing groups in step with each group's flag and destruction.
 */
#include "engine/ui/OpacityGroup.h"

namespace engine::ui {

int OpacityGroup::s_refusing = 0;

OpacityGroup::~OpacityGroup() {
    if (!m_interactable) --s_refusing;
}

void OpacityGroup::setInteractable(bool on) {
    if (on == m_interactable) return;
    m_interactable = on;
    s_refusing += on ? -1 : 1;
}

} // namespace engine::ui
