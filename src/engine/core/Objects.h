#pragma once
// Creating, finding and destroying scene objects in the running engine.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"

namespace engine {

// A new active object under `parent`, or at the root of the active scene.
SceneObject* createObject(std::string name, SceneObject* parent = nullptr);

// Deferred: takes effect at the end of the frame (or `delaySeconds` of scaled time later).
void destroy(SceneObject* object, float delaySeconds = 0);
void destroy(Component* component, float delaySeconds = 0);
// Takes effect now: callbacks run and handles resolve empty at once.
void destroyImmediate(SceneObject* object);
void destroyImmediate(Component* component);

void dontDestroyOnLoad(SceneObject* object);

// Builds an object tree; the returned root is placed under `parent` when given.
using Template = std::function<SceneObject*(SceneObject* parent)>;
// Runs the template as one construction: awake and enable calls come once the whole tree exists.
SceneObject* instantiate(const Template& tmpl, SceneObject* parent = nullptr);

// Walks every loaded scene depth first (active scene first).
void forEachObject(const std::function<bool(SceneObject&)>& visit, bool includeInactive = false);
SceneObject* findWithTag(std::string_view tag);
std::vector<SceneObject*> findAllWithTag(std::string_view tag);
SceneObject* findObject(std::string_view name);

// First component of type T on an object active in the hierarchy, across loaded scenes.
template <class T>
T* findFirst() {
    T* found = nullptr;
    forEachObject([&](SceneObject& o) {
        found = o.getComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> findAll(bool includeInactive = false) {
    std::vector<T*> out;
    forEachObject(
        [&](SceneObject& o) {
            for (T* t : o.getComponents<T>()) out.push_back(t);
            return true;
        },
        includeInactive);
    return out;
}

} // namespace engine
