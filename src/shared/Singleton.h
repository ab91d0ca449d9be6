#pragma once
// Base of scene-bound managers: the instance is the first active component
// of the type in the loaded scenes, found on demand. Nothing is created and
// duplicates are left alone. The handle is weak, so once that component is
// destroyed (a scene reload, the end of a test) the next call searches again.

#include "engine/core/Component.h"
#include "engine/core/Objects.h"
#include "engine/core/WeakRef.h"

namespace shared {

template <class T>
class Singleton : public engine::Component {
public:
    // May be null: no such component is loaded.
    static T* Instance() {
        if (!instance) instance.reset(engine::findFirst<T>());
        return instance.get();
    }

protected:
    static inline engine::WeakRef<T> instance;
};

} // namespace shared
