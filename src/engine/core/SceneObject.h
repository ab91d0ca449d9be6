#pragma once
// A named node of a scene: owns its components and its children, carries a
// tag, a layer and an active flag. Create objects with engine::createObject
// (or inside a scene builder / template) and remove them with engine::destroy.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/EngineObject.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

inline constexpr const char* kUntagged = "Untagged";

class SceneObject final : public EngineObject {
public:
    SceneObject(std::string name, Scene* scene);
    ~SceneObject() override;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void setLayer(int layer);

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    // Activation follows the hierarchy: children of an inactive object are inactive.
    void setActive(bool active);
    bool isPendingDestroy() const { return m_pendingDestroy; }

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }
    SceneObject* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return m_children; }
    // Moves this object under `parent` (null: to the root of its scene).
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    // Changes whenever any object moves to another parent, so caches of ancestors can tell they hold.
    static std::uint64_t hierarchyVersion();
    // Changes whenever any object moves to another layer.
    static std::uint64_t layerVersion();
    int siblingIndex() const;
    void setSiblingIndex(int index);

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned), frameHooksOf<T>());
        return raw;
    }
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    // Depth-first from this object, which is included.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    friend class Lifecycle;
    void attach(std::unique_ptr<Component> component, std::uint8_t frameHooks);
    template <class T, class Out> void collectInChildren(bool includeInactive, Out& out, bool firstOnly) const;

    std::string m_name;
    std::string m_tag = kUntagged;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false; // becomes true when attached to an active place
    bool m_pendingDestroy = false;
    bool m_destroyed = false;
    bool m_underConstruction = false;
    Transform m_transform;
    Scene* m_scene;
    SceneObject* m_parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
};

template <class T>
T* SceneObject::getComponent() const {
    for (const auto& c : m_components) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->isAlive()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->isAlive()) out.push_back(t);
    }
    return out;
}

template <class T, class Out>
void SceneObject::collectInChildren(bool includeInactive, Out& out, bool firstOnly) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    for (const auto& c : m_components) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->isAlive()) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const auto& child : m_children) {
        child->collectInChildren<T>(includeInactive, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    // The object itself is searched even when inactive, as callers expect of "self".
    for (const auto& c : m_components) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->isAlive()) return t;
    }
    for (const auto& child : m_children) {
        child->collectInChildren<T>(includeInactive, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& c : m_components) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->isAlive()) out.push_back(t);
    }
    for (const auto& child : m_children) child->collectInChildren<T>(includeInactive, out, false);
    return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->m_parent) {
        if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
}

} // namespace engine

#include "engine/core/Component.h"
