#pragma once
// Activates an object on the first frame, after every component built with
// it has started (the arena must have collected its spawn points before the
// match's lobby reads them).

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"

namespace content {

class ActivateOnStart : public engine::Component {
public:
    engine::WeakRef<engine::SceneObject> target;
    void start() override {
        if (engine::SceneObject* t = target.get()) t->setActive(true);
    }
};

} // namespace content
