#pragma once
// Internal: delivers awake/enable/disable/destroy as activation and
// destruction change. Game code uses SceneObject, Component and Objects.h.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "engine/platform/Log.h"

namespace engine {

class Component;
class SceneObject;
class Scene;

class Lifecycle {
public:
    static void attach(SceneObject& o, std::unique_ptr<Component> c, std::uint8_t frameHooks);
    // Recomputes activation of `o` and its subtree and delivers callbacks.
    static void refresh(SceneObject& o);
    static void refreshComponent(Component& c);
    static void destroyNow(SceneObject& o);
    static void destroyNow(Component& c);
    static void runStart(Component& c);
    static void endConstruction(SceneObject& o);
    static void setScene(SceneObject& o, Scene* scene);
    static void setPendingDestroy(SceneObject& o);
    static void setPendingDestroy(Component& c);
    // Removes a dead object from its parent or scene; returns ownership.
    static std::unique_ptr<SceneObject> extract(SceneObject& o);
    static std::unique_ptr<Component> extract(Component& c);
    static bool isDead(const SceneObject& o);
    static bool isDead(const Component& c);
    static bool isUnderConstruction(const SceneObject& o);
    static void markUnderConstruction(SceneObject& o);
    // Places a new object under `parent`, or at the root of its scene.
    static void adopt(std::unique_ptr<SceneObject> o, SceneObject* parent);

    // Runs one hook; an exception is logged with the hook and object names and stops there.
    template <class F>
    static void guarded(Component& c, const char* hook, F&& fn) {
        try {
            fn();
        } catch (const std::exception& ex) {
            report(c, hook, ex.what());
        } catch (...) {
            report(c, hook, "unknown exception");
        }
    }

private:
    static void report(Component& c, const char* hook, const char* what);
    static void destroySubtree(SceneObject& o);
};

} // namespace engine
