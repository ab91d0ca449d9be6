/*
 * Turns changes of activation, construction and destruction into component callbacks, and moves
 * ownership between the lists of parents, scenes and objects. refresh recomputes the active flag
 * down a tree and gives each component to refreshComponent, which compares the wanted state with
 * what was already delivered and calls only the difference. start is queued with the world
 * instead, and runStart checks again that it is still due. Destruction marks and records an object
 * as dead, while its memory stays in the owning list until extract takes it out.
 */
#include "engine/core/Lifecycle.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void Lifecycle::report(Component& c, const char* hook, const char* what) {
    Log::error(std::string("Exception in ") + hook + " of a component on '" + c.name() + "': " + what);
}

// The back pointer and hook mask are set before registration, so the world receives a complete
// component. On an object under construction no callback runs yet; endConstruction brings them.
void Lifecycle::attach(SceneObject& o, std::unique_ptr<Component> owned, std::uint8_t frameHooks) {
    Component& c = *owned;
    c.m_object = &o;
    c.m_frameHooks = frameHooks;
    o.m_components.push_back(std::move(owned));
    Engine::get().world().registerComponent(&c);
    if (!o.m_underConstruction) refreshComponent(c);
}

// Repeating this with nothing changed delivers nothing, because m_awoken and m_live record what
// has been sent. A disabled component on an active object still gets awake, but not onEnable.
void Lifecycle::refreshComponent(Component& c) {
    if (c.m_destroyed) return;
    SceneObject& o = *c.m_object;
    if (o.m_underConstruction) return;
    if (o.m_activeInHierarchy && !c.m_awoken) {
        // Set before the call, so a refresh triggered from inside awake cannot run it twice.
        c.m_awoken = true;
        guarded(c, "awake", [&] { c.awake(); });
        if (c.m_destroyed) return;
    }
    // Evaluated after awake, which may itself have disabled the component or deactivated its
    // object.
    const bool want = c.m_enabled && o.m_activeInHierarchy && !c.m_destroyed;
    if (want && !c.m_live) {
        c.m_live = true;
        guarded(c, "onEnable", [&] { c.onEnable(); });
        // onEnable may have switched the component off again. Enabling, disabling and enabling
        // before start has run leaves one queue entry, thanks to m_startQueued.
        if (c.m_live && !c.m_started && !c.m_startQueued) {
            c.m_startQueued = true;
            Engine::get().world().queueStart(&c);
        }
    } else if (!want && c.m_live) {
        c.m_live = false;
        guarded(c, "onDisable", [&] { c.onDisable(); });
    }
}

void Lifecycle::refresh(SceneObject& o) {
    const bool parentActive = o.m_parent ? o.m_parent->m_activeInHierarchy : o.m_scene != nullptr;
    const bool now = o.m_activeSelf && parentActive && !o.m_destroyed;
    const bool was = o.m_activeInHierarchy;
    // The flag is updated even under construction; only the callbacks and the descent to children
    // wait.
    o.m_activeInHierarchy = now;
    if (o.m_underConstruction) return;

    // Snapshots: callbacks may add components or move children.
    std::vector<WeakRef<Component>> comps;
    comps.reserve(o.m_components.size());
    for (auto& c : o.m_components) comps.emplace_back(c.get());
    // This precedes the onDisable calls below, so routines have ended by the time onDisable runs.
    if (was && !now) {
        // Routines end when their object is deactivated.
        for (auto& ref : comps) {
            if (Component* c = ref.get()) Engine::get().routines().stopAll(*c);
        }
    }
    for (auto& ref : comps) {
        if (Component* c = ref.get()) refreshComponent(*c);
    }
    std::vector<WeakRef<SceneObject>> kids;
    kids.reserve(o.m_children.size());
    for (auto& k : o.m_children) kids.emplace_back(k.get());
    for (auto& ref : kids) {
        SceneObject* k = ref.get();
        // A child moved away by a callback was already refreshed by setParent at its new place.
        if (k && k->m_parent == &o) refresh(*k);
    }
}

void Lifecycle::runStart(Component& c) {
    // Cleared even when start is refused, so a component disabled while queued can be queued again
    // by its next enable.
    c.m_startQueued = false;
    if (c.m_started || c.m_destroyed || !c.m_live) return;
    c.m_started = true;
    guarded(c, "start", [&] { c.start(); });
}

void Lifecycle::destroyNow(Component& c) {
    if (c.m_destroyed) return;
    Engine& e = Engine::get();
    // Set first, so a destroy call from within the callbacks returns at once and refreshComponent
    // ignores the component.
    c.m_destroyed = true;
    if (c.m_live) {
        c.m_live = false;
        guarded(c, "onDisable", [&] { c.onDisable(); });
    }
    // A component that never awoke gets no onDestroy.
    if (c.m_awoken) guarded(c, "onDestroy", [&] { c.onDestroy(); });
    e.routines().stopAll(c);
    e.timedCalls().cancelAll(c);
    e.world().unregisterComponent(&c);
    e.world().recordDead(&c);
    c.invalidateHandles();
}

// onDisable goes from parent to child and onDestroy from child to parent: for P with one child C,
// the order is P off, C off, C destroyed, P destroyed. Nothing is erased from the lists here.
void Lifecycle::destroySubtree(SceneObject& o) {
    if (o.m_destroyed) return;
    o.m_destroyed = true;
    o.m_pendingDestroy = true;
    std::vector<Component*> comps;
    for (auto& c : o.m_components) comps.push_back(c.get());
    // Disable the whole subtree first, then destroy it.
    for (Component* c : comps) {
        if (c->m_live && !c->m_destroyed) {
            // Clearing the flag keeps destroyNow from sending onDisable a second time.
            c->m_live = false;
            guarded(*c, "onDisable", [&] { c->onDisable(); });
        }
    }
    std::vector<SceneObject*> kids;
    for (auto& k : o.m_children) kids.push_back(k.get());
    for (SceneObject* k : kids) destroySubtree(*k);
    for (Component* c : comps) destroyNow(*c);
    o.m_activeInHierarchy = false;
    o.invalidateHandles();
}

void Lifecycle::destroyNow(SceneObject& o) {
    if (o.m_destroyed) return;
    destroySubtree(o);
    // Only the top object is recorded, since it owns its whole subtree.
    Engine::get().world().recordDead(&o);
}

// Flags are cleared throughout the tree before the one refresh, which would otherwise stop at the
// first object still marked.
void Lifecycle::endConstruction(SceneObject& o) {
    std::vector<SceneObject*> stack{&o};
    while (!stack.empty()) {
        SceneObject* s = stack.back();
        stack.pop_back();
        s->m_underConstruction = false;
        for (auto& k : s->m_children) stack.push_back(k.get());
    }
    if (!o.m_destroyed) refresh(o);
}

void Lifecycle::setScene(SceneObject& o, Scene* scene) {
    o.m_scene = scene;
    for (auto& k : o.m_children) setScene(*k, scene);
}

void Lifecycle::setPendingDestroy(SceneObject& o) { o.m_pendingDestroy = true; }
void Lifecycle::setPendingDestroy(Component& c) { c.m_pendingDestroy = true; }
bool Lifecycle::isDead(const SceneObject& o) { return o.m_destroyed; }
bool Lifecycle::isDead(const Component& c) { return c.m_destroyed; }
bool Lifecycle::isUnderConstruction(const SceneObject& o) { return o.m_underConstruction; }

void Lifecycle::markUnderConstruction(SceneObject& o) {
    o.m_underConstruction = true;
    Engine::get().world().noteConstructed(&o);
}

// Without a parent the object's scene must not be null. Neither path changes that scene or
// refreshes activation.
void Lifecycle::adopt(std::unique_ptr<SceneObject> o, SceneObject* parent) {
    if (parent) {
        o->m_parent = parent;
        parent->m_children.push_back(std::move(o));
    } else {
        Scene* s = o->m_scene;
        s->m_roots.push_back(std::move(o));
    }
}

// Gives null if the object is not in the expected list. m_parent is left as it was, for the caller
// to update.
std::unique_ptr<SceneObject> Lifecycle::extract(SceneObject& o) {
    auto take = [&](std::vector<std::unique_ptr<SceneObject>>& list) -> std::unique_ptr<SceneObject> {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &o; });
        if (it == list.end()) return nullptr;
        auto owned = std::move(*it);
        list.erase(it);
        return owned;
    };
    if (o.m_parent) {
        auto owned = take(o.m_parent->m_children);
        // Must run while m_parent still names the old parent, whose list of fresh children has to
        // drop this transform.
        if (owned) o.m_transform.leftParent();
        return owned;
    }
    if (o.m_scene) return take(o.m_scene->m_roots);
    return nullptr;
}

std::unique_ptr<Component> Lifecycle::extract(Component& c) {
    auto& list = c.m_object->m_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it == list.end()) return nullptr;
    auto owned = std::move(*it);
    list.erase(it);
    return owned;
}

} // namespace engine
