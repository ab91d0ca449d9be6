#pragma once
// Base of everything a weak handle can point at (scene objects, components).
// Each live object owns a slot in a process-wide table; the slot's generation
// changes when the object's destruction takes effect, so stale handles resolve
// to empty instead of dangling.

#include <cstdint>
#include <vector>

namespace engine {

class EngineObject {
public:
    EngineObject();
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    std::uint32_t handleSlot() const { return m_slot; }
    std::uint32_t handleGeneration() const { return m_generation; }
    // False once destruction has taken effect.
    bool isAlive() const { return m_alive; }

    // Resolves a (slot, generation) pair; null when that object is gone.
    // Inline: every weak handle's every use comes through here.
    static EngineObject* resolve(std::uint32_t slot, std::uint32_t generation) {
        const SlotTable& t = table();
        if (slot == 0 || slot >= t.slots.size()) return nullptr;
        const Slot& s = t.slots[slot];
        return s.generation == generation ? s.object : nullptr;
    }

protected:
    // Ends the object's life as seen through handles; memory may live a little longer.
    void invalidateHandles();

private:
    struct Slot {
        std::uint32_t generation = 1;
        EngineObject* object = nullptr;
    };
    struct SlotTable {
        std::vector<Slot> slots{Slot{}}; // slot 0 is never used: a default handle is empty
        std::vector<std::uint32_t> free;
    };
    static SlotTable& table() {
        static SlotTable t;
        return t;
    }

    std::uint32_t m_slot;
    std::uint32_t m_generation;
    bool m_alive = true;
};

} // namespace engine
