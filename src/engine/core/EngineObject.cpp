/*
 * Gives each live object a slot in the shared table and reuses freed slots first, so the table
 * grows only when none is free.
 */
#include "engine/core/EngineObject.h"

#include <vector>

namespace engine {

EngineObject::EngineObject() {
    SlotTable& t = table();
    if (!t.free.empty()) {
        m_slot = t.free.back();
        t.free.pop_back();
    } else {
        m_slot = std::uint32_t(t.slots.size());
        t.slots.push_back({});
    }
    m_generation = t.slots[m_slot].generation;
    t.slots[m_slot].object = this;
}

EngineObject::~EngineObject() { invalidateHandles(); }

void EngineObject::invalidateHandles() {
    if (!m_alive) return;
    m_alive = false;
    SlotTable& t = table();
    Slot& s = t.slots[m_slot];
    s.object = nullptr;
    // Changed before the slot is reused: a handle holding generation 1 fails against the next
    // occupant's 2.
    ++s.generation;
    t.free.push_back(m_slot);
}

} // namespace engine
