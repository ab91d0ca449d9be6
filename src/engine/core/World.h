#pragma once
// Book-keeping behind the object model: the flat list of components the frame
// loop walks, pending starts, deferred destroys and the graveyard that keeps
// destroyed objects' memory valid until the end of the frame.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/WeakRef.h"

namespace engine {

class Component;
class SceneObject;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void registerComponent(Component* c);
    void unregisterComponent(Component* c);

    // Calls fn for every component registered now or during the walk; entries
    // removed meanwhile are skipped.
    template <class F>
    void forEachComponent(F&& fn) {
        ++m_walkDepth;
        for (std::size_t i = 0; i < m_components.size(); ++i) {
            if (Component* c = m_components[i]) fn(*c);
        }
        if (--m_walkDepth == 0 && m_holes > 0) compactComponents();
    }

    void queueStart(Component* c);
    void runPendingStarts();

    void queueDestroy(SceneObject* o);
    void queueDestroy(Component* c);
    void recordDead(SceneObject* o);
    void recordDead(Component* c);
    // Deferred destroys take effect, then dead entries leave their containers.
    void flushDestroys();
    void pruneDead();
    void bury(std::unique_ptr<SceneObject> o);
    void freeGraveyard();

    // While constructing (scene builders, templates), new objects get their
    // awake/enable calls only when the outermost construction ends.
    void beginConstruction();
    void endConstruction();
    bool constructing() const { return m_constructionDepth > 0; }
    void noteConstructed(SceneObject* o);

    std::size_t componentCount() const { return m_components.size() - std::size_t(m_holes); }

private:
    void compactComponents();

    std::vector<Component*> m_components;
    int m_holes = 0;
    int m_walkDepth = 0;
    std::vector<WeakRef<Component>> m_pendingStarts;
    std::vector<WeakRef<SceneObject>> m_destroyObjects;
    std::vector<WeakRef<Component>> m_destroyComponents;
    std::vector<SceneObject*> m_deadObjects;
    std::vector<Component*> m_deadComponents;
    std::vector<std::unique_ptr<SceneObject>> m_graveyard;
    std::vector<std::unique_ptr<Component>> m_componentGraveyard;
    int m_constructionDepth = 0;
    std::vector<WeakRef<SceneObject>> m_constructed;
};

} // namespace engine
