#pragma once
// Weak handle to a scene object or component: resolves to null once the
// target's destruction has taken effect. Cheap to copy; safe to hold across frames.

#include <cstdint>

#include "engine/core/EngineObject.h"

namespace engine {

template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* target) { reset(target); }
    template <class U>
    WeakRef(const WeakRef<U>& other) : WeakRef(static_cast<T*>(other.get())) {}

    T* get() const {
        if (m_slot == 0) return nullptr;
        return static_cast<T*>(EngineObject::resolve(m_slot, m_generation));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset(T* target = nullptr) {
        const EngineObject* base = target;
        if (base && base->isAlive()) {
            m_slot = base->handleSlot();
            m_generation = base->handleGeneration();
        } else {
            m_slot = 0;
            m_generation = 0;
        }
    }

    friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.get() == b.get(); }
    friend bool operator==(const WeakRef& a, const T* b) { return a.get() == b; }

private:
    std::uint32_t m_slot = 0;
    std::uint32_t m_generation = 0;
};

} // namespace engine
