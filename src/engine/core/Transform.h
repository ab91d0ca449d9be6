#pragma once
// Pose of a scene object in its parent's space, and the hierarchy queries.
// World values are derived from the parent chain and cached: a change to a
// local value (or a new parent) marks this transform and its descendants
// stale, and the next read recomputes them, in the same arithmetic as a walk
// up the chain would, so cached and fresh values are identical.

#include <cstdint>
#include <string_view>

#include <glm/mat4x4.hpp>

#include "engine/core/MathUtil.h"

namespace engine {

class SceneObject;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(SceneObject& owner) : m_owner(&owner) {}

    SceneObject& object() const { return *m_owner; }

    vec3 localPosition() const { return m_localPosition; }
    void setLocalPosition(vec3 p) {
        m_localPosition = p;
        changed();
    }
    quat localRotation() const { return m_localRotation; }
    void setLocalRotation(quat q) {
        m_localRotation = glm::normalize(q);
        changed();
    }
    vec3 localScale() const { return m_localScale; }
    void setLocalScale(vec3 s);
    // Changes whenever any transform's own scale does (world scales change
    // with it and with reparenting, see SceneObject::hierarchyVersion).
    static std::uint64_t scaleVersion();
    vec3 localEulerAngles() const { return math::eulerAngles(m_localRotation); }
    void setLocalEulerAngles(vec3 degrees) {
        m_localRotation = math::euler(degrees);
        changed();
    }

    vec3 position() const { return world().position; }
    void setPosition(vec3 world);
    quat rotation() const { return world().rotation; }
    void setRotation(quat world);
    vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
    void setEulerAngles(vec3 degrees) { setRotation(math::euler(degrees)); }
    // Product of the scales up the chain (exact only without rotated non-uniform parents).
    vec3 lossyScale() const { return world().scale; }

    // Changes whenever the world values are recomputed after a change here or
    // up the chain: equal stamps mean an unchanged world pose and scale.
    std::uint64_t worldStamp() const { return world().stamp; }
    // The engine: this object was moved to another parent.
    void parentChanged() {
        m_leftParent = false;
        changed();
    }
    // As the object leaves its parent's children (reparented or destroyed):
    // the parent no longer reaches this transform when it goes stale.
    void leftParent();
    void setPositionAndRotation(vec3 p, quat q);

    vec3 forward() const { return rotation() * math::kForward; }
    vec3 right() const { return rotation() * math::kRight; }
    vec3 up() const { return rotation() * math::kUp; }
    void setForward(vec3 dir) { setRotation(math::lookRotation(dir)); }

    void lookAt(vec3 worldTarget, vec3 worldUp = math::kUp);
    void rotate(vec3 axis, float degrees, Space space = Space::Self);
    void rotate(vec3 eulerDegrees, Space space = Space::Self);
    void translate(vec3 delta, Space space = Space::Self);

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    vec3 transformPoint(vec3 local) const;
    vec3 transformDirection(vec3 local) const; // rotation only
    vec3 transformVector(vec3 local) const;    // rotation and scale
    vec3 inverseTransformPoint(vec3 world) const;
    vec3 inverseTransformDirection(vec3 world) const;

    // Hierarchy (the children are owned by the scene object).
    Transform* parent() const;
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const;
    Transform* child(int index) const;
    // Finds a descendant by a slash-separated path of names ("Panel/Button").
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();

private:
    struct World {
        glm::mat4 matrix{1};
        vec3 position{0}; // not matrix[3]: a matrix-vector product rounds differently
        quat rotation{1, 0, 0, 0};
        vec3 scale{1};
        std::uint64_t stamp = 0;
    };
    // Stale implies every descendant is stale too, so marking stops at a stale one;
    // and a fresh transform is in its parent's list of fresh children.
    void changed() {
        if (!m_stale) markStale();
    }
    void markStale();
    const World& world() const {
        if (m_stale) refresh();
        return m_world;
    }
    // The matrix comes on demand: most reads want a position or rotation only.
    const glm::mat4& worldMatrix() const {
        if (m_stale) refresh();
        if (m_matrixStale) refreshMatrix();
        return m_world.matrix;
    }
    void refresh() const;
    void refreshMatrix() const;

    SceneObject* m_owner;
    vec3 m_localPosition{0};
    quat m_localRotation{1, 0, 0, 0};
    vec3 m_localScale{1};
    mutable World m_world;
    mutable bool m_stale = true;
    mutable bool m_matrixStale = true;
    // The children refreshed since this transform was last marked stale, linked
    // through them: marking visits those, not every child (most children of a
    // moving object, such as its drawn parts headless, are stale already).
    mutable Transform* m_firstFresh = nullptr;
    mutable Transform* m_nextFresh = nullptr;
    mutable bool m_listed = false; // in the parent's list
    bool m_leftParent = false;
};

} // namespace engine
