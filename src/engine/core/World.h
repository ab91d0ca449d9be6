#pragma once
// Book-keeping behind the object model: the flat list of components the frame
// loop walks, pending starts, deferred destroys and the graveyard that keeps
// destroyed objects' memory valid until the end of the frame.

#include <cstddef>
#include <cstdint>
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
        walk(m_all, fn);
    }
    // The same over the components whose class has the frame hook (one ComponentHook bit).
    template <class F>
    void forEachWithHook(std::uint8_t hook, F&& fn) {
        walk(m_byHook[hookIndex(hook)], fn);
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

    std::size_t componentCount() const { return m_all.entries.size() - std::size_t(m_all.holes); }

private:
    struct List {
        std::vector<Component*> entries; // registration order; null where removed during a walk
        int holes = 0;
    };
    static constexpr int kHookLists = 3;
    static int hookIndex(std::uint8_t hook) { return hook == 1 ? 0 : hook == 2 ? 1 : 2; }

    template <class F>
    void walk(List& list, F& fn) {
        ++m_walkDepth;
        for (std::size_t i = 0; i < list.entries.size(); ++i) {
            if (Component* c = list.entries[i]) fn(*c);
        }
        if (--m_walkDepth == 0) compactComponents();
    }
    void compactComponents();
    void unlist(List& list, Component* c);

    List m_all;
    List m_byHook[kHookLists];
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
