/*
 * Creates, destroys and searches for scene objects, leaving state changes to Lifecycle. destroy
 * marks its target pending and queues it with the world, while destroyImmediate runs the
 * destruction during the call. instantiate brackets a template with beginConstruction and
 * endConstruction, and objects that createObject makes in between are flagged so their callbacks
 * wait. The finders share one depth-first walk, which ends when the visitor returns false.
 */
#include "engine/core/Objects.h"

#include "engine/core/Lifecycle.h"

namespace engine {

SceneObject* createObject(std::string name, SceneObject* parent) {
    Engine& e = Engine::get();
    // A dead parent is treated as none, so the object lands at the root of the active scene.
    if (parent && !parent->isAlive()) parent = nullptr;
    Scene* scene = parent ? parent->scene() : &e.scenes().activeScene();
    auto owned = std::make_unique<SceneObject>(std::move(name), scene);
    SceneObject* raw = owned.get();
    // Must come before refresh, which delivers callbacks at once to an unflagged object.
    if (e.world().constructing()) Lifecycle::markUnderConstruction(*raw);
    Lifecycle::adopt(std::move(owned), parent);
    Lifecycle::refresh(*raw);
    return raw;
}

void destroy(SceneObject* object, float delaySeconds) {
    if (!object || !object->isAlive()) return;
    Engine& e = Engine::get();
    if (delaySeconds > 0) {
        // The object may die during the delay; the weak handle then yields null and the later
        // destroy does nothing.
        WeakRef<SceneObject> ref(object);
        e.timedCalls().add(nullptr, [ref] { destroy(ref.get()); }, delaySeconds);
        return;
    }
    // Queues an object once however often destroy is called. A delayed call does not set the mark,
    // so an undelayed destroy can still overtake it.
    if (object->isPendingDestroy()) return;
    Lifecycle::setPendingDestroy(*object);
    e.world().queueDestroy(object);
}

void destroy(Component* component, float delaySeconds) {
    if (!component || !component->isAlive()) return;
    Engine& e = Engine::get();
    if (delaySeconds > 0) {
        WeakRef<Component> ref(component);
        e.timedCalls().add(nullptr, [ref] { destroy(ref.get()); }, delaySeconds);
        return;
    }
    // Same rule as for objects: one queue entry per component.
    if (component->isPendingDestroy()) return;
    Lifecycle::setPendingDestroy(*component);
    e.world().queueDestroy(component);
}

void destroyImmediate(SceneObject* object) {
    if (object && object->isAlive()) Lifecycle::destroyNow(*object);
}

void destroyImmediate(Component* component) {
    if (component && component->isAlive()) Lifecycle::destroyNow(*component);
}

void dontDestroyOnLoad(SceneObject* object) {
    if (object && object->isAlive()) Engine::get().scenes().dontDestroyOnLoad(*object);
}

SceneObject* instantiate(const Template& tmpl, SceneObject* parent) {
    if (!tmpl) return nullptr;
    World& w = Engine::get().world();
    w.beginConstruction();
    SceneObject* root = nullptr;
    // The exception is logged and not passed on, so endConstruction still closes the construction
    // opened above.
    try {
        root = tmpl(parent);
        if (root && parent && root->parent() != parent) root->setParent(parent, false);
    } catch (const std::exception& ex) {
        Log::error(std::string("Building an object from a template failed: ") + ex.what());
    }
    w.endConstruction();
    // A root that has been destroyed by this point is reported as null.
    return root && root->isAlive() ? root : nullptr;
}

namespace {
bool walk(SceneObject& o, const std::function<bool(SceneObject&)>& visit, bool includeInactive) {
    if (!o.isAlive()) return true;
    // Descendants of an inactive object are inactive too, so the whole branch is skipped;
    // returning true lets the walk go on to its siblings.
    if (!includeInactive && !o.activeInHierarchy()) return true;
    if (!visit(o)) return false;
    // Indexes and rereads the size on each pass, because a visitor that adds children may
    // reallocate the list and would invalidate an iterator.
    for (std::size_t i = 0; i < o.children().size(); ++i) {
        if (!walk(*o.children()[i], visit, includeInactive)) return false;
    }
    return true;
}
} // namespace

void forEachObject(const std::function<bool(SceneObject&)>& visit, bool includeInactive) {
    for (Scene* s : Engine::get().scenes().loadedScenes()) {
        for (std::size_t i = 0; i < s->rootObjects().size(); ++i) {
            if (!walk(*s->rootObjects()[i], visit, includeInactive)) return;
        }
    }
}

// Gives the first match in walk order, or null; inactive objects are passed over, as
// includeInactive keeps its default.
SceneObject* findWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        if (o.compareTag(tag)) found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> findAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    forEachObject([&](SceneObject& o) {
        if (o.compareTag(tag)) out.push_back(&o);
        return true;
    });
    return out;
}

SceneObject* findObject(std::string_view name) {
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        if (o.name() == name) found = &o;
        return found == nullptr;
    });
    return found;
}

} // namespace engine
