#pragma once
// The slot behind a component's static `Instance`: one weak handle per type,
// so the instance reads empty once its object is gone.

#include "engine/core/WeakRef.h"

namespace engine {

template <class T>
WeakRef<T>& instanceRef() {
    static WeakRef<T> ref;
    return ref;
}

} // namespace engine
