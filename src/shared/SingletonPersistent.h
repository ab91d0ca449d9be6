#pragma once
// Base of process-wide managers: the first instance survives scene loads and
// every later copy (say, the one in a scene that is loaded again) destroys
// its whole object at once. The handle is weak, so a destroyed instance
// (after an engine shuts down, between tests) makes room for the next one.

#include "engine/core/Component.h"
#include "engine/core/Objects.h"
#include "engine/core/WeakRef.h"

namespace shared {

template <class T>
class SingletonPersistent : public engine::Component {
public:
    static T* Instance() { return s_instance.get(); }

    // Derived classes that extend this call it first and stop unless
    // IsPersistentInstance() holds afterwards.
    void awake() override {
        if (T* current = Instance(); current && current != this) {
            engine::destroyImmediate(&object());
            return;
        }
        s_instance.reset(static_cast<T*>(this));
        engine::dontDestroyOnLoad(&object());
    }

protected:
    bool IsPersistentInstance() const { return isAlive() && Instance() == this; }

private:
    static inline engine::WeakRef<T> s_instance;
};

} // namespace shared
