/*
 * Stores a sphere's checked radius and its centre and describes them as a ColliderGeometry; each
 * setter stores its value before it reports the change through geometryChanged.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

SphereCollider::SphereCollider(float radius, vec3 center)
    : m_radius(checkedDimension(radius, "sphere radius")), m_center(center) {}

void SphereCollider::setCenter(vec3 center) {
    m_center = center;
    geometryChanged();
}

void SphereCollider::setRadius(float radius) {
    // Held to the same check as in the constructor.
    m_radius = checkedDimension(radius, "sphere radius");
    geometryChanged();
}

ColliderGeometry SphereCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ShapeKind::Sphere;
    g.center = m_center;
    g.radius = m_radius;
    return g;
}

} // namespace engine
