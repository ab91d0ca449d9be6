/*
 * Stores position, rotation and scale relative to the parent and derives cached world values from
 * them when needed. Setters write the local values and then call changed. refresh recomputes the
 * world values from the parent's and enters this transform in the parent's list of fresh children;
 * markStale empties that list and passes the change on to those in it. World-space setters convert
 * through the parent first, so the local values remain the source of truth.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"

namespace engine {

// Each rotation column is multiplied by its own axis scale, and the position fills the fourth
// column. With no rotation and scale (2, 3, 4), the diagonal reads 2, 3, 4, 1.
glm::mat4 Transform::localMatrix() const {
    // Translation · rotation · scale, built directly rather than as two matrix products.
    const glm::mat3 r = glm::mat3_cast(m_localRotation);
    glm::mat4 m(1);
    for (int c = 0; c < 3; ++c) m[c] = vec4(r[c] * m_localScale[c], 0);
    m[3] = vec4(m_localPosition, 1);
    return m;
}

namespace {
// Each refresh takes the next number, so a different stamp shows that world values were
// recomputed.
std::uint64_t g_worldStamps = 0;
std::uint64_t g_scaleVersion = 0;
} // namespace

std::uint64_t Transform::scaleVersion() { return g_scaleVersion; }

void Transform::setLocalScale(vec3 s) {
    // Setting an equal scale leaves the version alone, so caches keyed on it stay valid.
    if (s != m_localScale) ++g_scaleVersion;
    m_localScale = s;
    changed();
}

void Transform::markStale() {
    m_stale = true;
    // The list is detached first, and each next link is read before it is cleared. A child is
    // unlisted before it is told, so its next refresh can enter it again.
    Transform* c = m_firstFresh;
    m_firstFresh = nullptr;
    while (c) {
        Transform* next = c->m_nextFresh;
        c->m_nextFresh = nullptr;
        c->m_listed = false;
        c->changed();
        c = next;
    }
}

void Transform::leftParent() {
    if (m_listed) {
        if (const Transform* p = parent()) {
            // Following the address of each link treats the head like any other entry: taking B
            // out of A, B, C points A's link at C.
            Transform** link = &p->m_firstFresh;
            while (*link && *link != this) link = &(*link)->m_nextFresh;
            if (*link) *link = m_nextFresh;
        }
        m_nextFresh = nullptr;
        m_listed = false;
    }
    // Keeps refresh from entering this transform in the old parent's list again while the move is
    // under way.
    m_leftParent = true;
    changed();
}

void Transform::refresh() const {
    const Transform* p = parent();
    if (p) {
        const World& up = p->world();
        // Position goes through the parent's full matrix: local x 1 under an unrotated parent at x
        // 10 with scale 2 lands at 12. Scale is only multiplied per axis.
        m_world.position = vec3(p->worldMatrix() * vec4(m_localPosition, 1));
        m_world.rotation = glm::normalize(up.rotation * m_localRotation);
        m_world.scale = up.scale * m_localScale;
    } else {
        m_world.position = m_localPosition;
        m_world.rotation = m_localRotation;
        m_world.scale = m_localScale;
    }
    m_world.stamp = ++g_worldStamps;
    m_stale = false;
    // m_listed prevents a second entry, which would corrupt the chain.
    if (p && !m_listed && !m_leftParent) {
        m_nextFresh = p->m_firstFresh;
        p->m_firstFresh = const_cast<Transform*>(this);
        m_listed = true;
    }
    m_matrixStale = true;
}

void Transform::refreshMatrix() const {
    const Transform* p = parent();
    m_world.matrix = p ? p->worldMatrix() * localMatrix() : localMatrix();
    m_matrixStale = false;
}

glm::mat4 Transform::localToWorldMatrix() const { return worldMatrix(); }

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::setPosition(vec3 world) {
    const Transform* p = parent();
    // The inverse of the parent's mapping: world x 14 under an unrotated parent at x 10 with scale
    // 2 becomes local 2.
    m_localPosition = p ? vec3(p->worldToLocalMatrix() * vec4(world, 1)) : world;
    changed();
}

void Transform::setRotation(quat world) {
    const Transform* p = parent();
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalising
    // stops rounding errors from building up.
    m_localRotation = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
    changed();
}

void Transform::setPositionAndRotation(vec3 pos, quat q) {
    setPosition(pos);
    setRotation(q);
}

void Transform::lookAt(vec3 worldTarget, vec3 worldUp) {
    vec3 dir = worldTarget - position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    setRotation(math::lookRotation(dir, worldUp));
}

void Transform::rotate(vec3 axis, float degrees, Space space) {
    quat r = math::angleAxis(degrees, axis);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) {
        m_localRotation = glm::normalize(m_localRotation * r);
        changed();
    } else {
        setRotation(r * rotation());
    }
}

void Transform::rotate(vec3 eulerDegrees, Space space) {
    quat r = math::euler(eulerDegrees);
    if (space == Space::Self) {
        m_localRotation = glm::normalize(m_localRotation * r);
        changed();
    } else {
        setRotation(r * rotation());
    }
}

void Transform::translate(vec3 delta, Space space) {
    // A Self delta is rotated but not scaled, so its length is in world units.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

// At x 10 with scale 2 and no rotation, local x 1 gives 12 as a point, 2 as a vector and 1 as a
// direction.
vec3 Transform::transformPoint(vec3 local) const { return vec3(localToWorldMatrix() * vec4(local, 1)); }
vec3 Transform::transformDirection(vec3 local) const { return rotation() * local; }
vec3 Transform::transformVector(vec3 local) const { return vec3(localToWorldMatrix() * vec4(local, 0)); }
vec3 Transform::inverseTransformPoint(vec3 world) const { return vec3(worldToLocalMatrix() * vec4(world, 1)); }
vec3 Transform::inverseTransformDirection(vec3 world) const { return glm::inverse(rotation()) * world; }

Transform* Transform::parent() const {
    SceneObject* p = m_owner->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    m_owner->setParent(parent ? &parent->object() : nullptr, worldPositionStays);
}

Transform& Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return *t;
}

// Children whose destruction took effect this frame are already gone for callers.
int Transform::childCount() const {
    int n = 0;
    for (const auto& c : m_owner->children()) n += c->isAlive() ? 1 : 0;
    return n;
}

// Counts live children only: if the first of A, B, C is dead, index 0 gives B. siblingIndex counts
// dead ones too, so the two can differ until they are removed.
Transform* Transform::child(int index) const {
    if (index < 0) return nullptr;
    for (const auto& c : m_owner->children()) {
        if (!c->isAlive()) continue;
        if (index-- == 0) return &c->transform();
    }
    return nullptr;
}

// Each path segment picks the first live direct child of that name. An empty path gives this
// transform, and a trailing slash changes nothing.
Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const auto& c : current->m_owner->children()) {
            if (c->isAlive() && c->name() == name) {
                next = &c->transform();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == &ancestor) return true;
    }
    return false;
}

int Transform::siblingIndex() const { return m_owner->siblingIndex(); }
void Transform::setSiblingIndex(int index) { m_owner->setSiblingIndex(index); }
// The large index is clamped to the end of the list by SceneObject::setSiblingIndex.
void Transform::setAsLastSibling() { m_owner->setSiblingIndex(1 << 30); }

} // namespace engine
