/*
 * Keeps a cylinder's unscaled dimensions, with negative ones stored as 0, and hands them out as a
 * ColliderGeometry; setters report each change after storing it.
 */
#include "engine/physics/CylinderCollider.h"

namespace engine {

CylinderCollider::CylinderCollider(float radius, float height, vec3 center)
    : m_radius(checkedDimension(radius, "cylinder radius")),
      m_height(checkedDimension(height, "cylinder height")),
      m_center(center) {}

void CylinderCollider::setCenter(vec3 center) {
    m_center = center;
    geometryChanged();
}

void CylinderCollider::setRadius(float radius) {
    m_radius = checkedDimension(radius, "cylinder radius");
    geometryChanged();
}

void CylinderCollider::setHeight(float height) {
    m_height = checkedDimension(height, "cylinder height");
    geometryChanged();
}

// The axis stays at its default, as scaled() and unitInertia() take a cylinder's height along Y
// regardless.
ColliderGeometry CylinderCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ShapeKind::Cylinder;
    g.center = m_center;
    g.radius = m_radius;
    g.height = m_height;
    return g;
}

} // namespace engine
