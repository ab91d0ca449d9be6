/*
 * Keeps a capsule's unscaled dimensions and hands them out as a ColliderGeometry. Each setter
 * stores first and then calls geometryChanged(), which tells the world only while the collider is
 * in the simulation.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

CapsuleCollider::CapsuleCollider(float radius, float height, Axis axis, vec3 center)
    : m_radius(checkedDimension(radius, "capsule radius")),
      m_height(checkedDimension(height, "capsule height")),
      m_axis(axis),
      m_center(center) {}

void CapsuleCollider::setCenter(vec3 center) {
    m_center = center;
    geometryChanged();
}

void CapsuleCollider::setRadius(float radius) {
    m_radius = checkedDimension(radius, "capsule radius");
    geometryChanged();
}

void CapsuleCollider::setHeight(float height) {
    // Not checked against the radius: 0.6 with radius 0.5 is kept, and volume() clamps the
    // straight part to 0.
    m_height = checkedDimension(height, "capsule height");
    geometryChanged();
}

void CapsuleCollider::setAxis(Axis axis) {
    m_axis = axis;
    geometryChanged();
}

ColliderGeometry CapsuleCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ShapeKind::Capsule;
    g.center = m_center;
    g.radius = m_radius;
    g.height = m_height;
    g.axis = m_axis;
    return g;
}

} // namespace engine
