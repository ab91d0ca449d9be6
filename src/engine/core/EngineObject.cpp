#include "engine/core/EngineObject.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    std::uint32_t generation = 1;
    EngineObject* object = nullptr;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used: a default handle is empty
    std::vector<std::uint32_t> free;
};

SlotTable& table() {
    static SlotTable t;
    return t;
}

} // namespace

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
    ++s.generation;
    t.free.push_back(m_slot);
}

EngineObject* EngineObject::resolve(std::uint32_t slot, std::uint32_t generation) {
    SlotTable& t = table();
    if (slot == 0 || slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

} // namespace engine
