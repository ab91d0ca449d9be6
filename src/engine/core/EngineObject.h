#pragma once
// Base of everything a weak handle can point at (scene objects, components).
// Each live object owns a slot in a process-wide table; the slot's generation
// changes when the object's destruction takes effect, so stale handles resolve
// to empty instead of dangling.

#include <cstdint>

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
    static EngineObject* resolve(std::uint32_t slot, std::uint32_t generation);

protected:
    // Ends the object's life as seen through handles; memory may live a little longer.
    void invalidateHandles();

private:
    std::uint32_t m_slot;
    std::uint32_t m_generation;
    bool m_alive = true;
};

} // namespace engine
