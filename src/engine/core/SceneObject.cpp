/*
 * Keeps an object's place in the hierarchy, its active flag and its layer, leaving callbacks to
 * Lifecycle. An object is owned by its parent's child list or by its scene's root list, so moving
 * it means taking the owning pointer from one list and putting it in another. Two process-wide
 * counters let caches notice such moves and layer changes by comparing numbers.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
std::uint64_t g_hierarchyVersion = 0;
std::uint64_t g_layerVersion = 0;
} // namespace

std::uint64_t SceneObject::hierarchyVersion() { return g_hierarchyVersion; }
std::uint64_t SceneObject::layerVersion() { return g_layerVersion; }

void SceneObject::setLayer(int layer) {
    if (layer == m_layer) return;
    m_layer = layer;
    ++g_layerVersion;
}

SceneObject::SceneObject(std::string name, Scene* scene)
    : m_name(std::move(name)), m_transform(*this), m_scene(scene) {}

SceneObject::~SceneObject() = default;

void SceneObject::attach(std::unique_ptr<Component> component, std::uint8_t frameHooks) {
    Lifecycle::attach(*this, std::move(component), frameHooks);
}

void SceneObject::setActive(bool active) {
    // Compares the object's own flag, so under an inactive parent the setting is stored and takes
    // effect once the parent becomes active.
    if (m_destroyed || m_activeSelf == active) return;
    m_activeSelf = active;
    Lifecycle::refresh(*this);
}

int SceneObject::siblingIndex() const {
    const auto* list = m_parent ? &m_parent->m_children : (m_scene ? &m_scene->rootObjects() : nullptr);
    if (!list) return 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].get() == this) return int(i);
    }
    return 0;
}

void SceneObject::setSiblingIndex(int index) {
    auto* list = m_parent ? &m_parent->m_children : (m_scene ? &m_scene->m_roots : nullptr);
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == this; });
    if (it == list->end()) return;
    auto owned = std::move(*it);
    list->erase(it);
    // The index applies to the list without this object: moving A to 1 in A, B, C first leaves B,
    // C and then gives B, A, C. Values out of range go to the nearest end.
    index = std::clamp(index, 0, int(list->size()));
    list->insert(list->begin() + index, std::move(owned));
}

void SceneObject::setParent(SceneObject* parent, bool worldPositionStays) {
    if (m_destroyed || parent == m_parent) return;
    // Walks up from the new parent; meeting this object there would mean a cycle in ownership.
    for (SceneObject* p = parent; p; p = p->m_parent) {
        if (p == this) {
            Log::warning("Cannot parent '" + m_name + "' under its own descendant");
            return;
        }
    }
    if (!parent && !m_scene) return;
    // Read before the move, because these values depend on the old parent.
    const vec3 worldPos = m_transform.position();
    const quat worldRot = m_transform.rotation();
    const vec3 worldScale = m_transform.lossyScale();

    // Between the two lists this local pointer is the sole owner.
    std::unique_ptr<SceneObject> self = Lifecycle::extract(*this);
    if (!self) return;
    m_parent = parent;
    ++g_hierarchyVersion;
    m_transform.parentChanged();
    if (parent) {
        Lifecycle::setScene(*this, parent->m_scene);
        parent->m_children.push_back(std::move(self));
    } else {
        m_scene->m_roots.push_back(std::move(self));
    }
    if (worldPositionStays) {
        m_transform.setPosition(worldPos);
        m_transform.setRotation(worldRot);
        // World scale 2 under a parent of scale 4 becomes local 0.5. The lower bound keeps a zero
        // parent scale from dividing by zero.
        const vec3 parentScale = parent ? parent->m_transform.lossyScale() : vec3(1);
        m_transform.setLocalScale(worldScale / glm::max(parentScale, vec3(1e-6f)));
    }
    Lifecycle::refresh(*this);
}

} // namespace engine
