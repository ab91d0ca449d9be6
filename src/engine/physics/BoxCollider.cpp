/*
 * Keeps a box's size and centre and describes them as a ColliderGeometry; each size component
 * passes through checkedDimension before it is stored.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

BoxCollider::BoxCollider(vec3 size, vec3 center)
    : m_size(checkedDimension(size.x, "box size"), checkedDimension(size.y, "box size"), checkedDimension(size.z, "box size")),
      m_center(center) {}

void BoxCollider::setCenter(vec3 center) {
    m_center = center;
    geometryChanged();
}

void BoxCollider::setSize(vec3 size) {
    m_size = vec3(checkedDimension(size.x, "box size"), checkedDimension(size.y, "box size"),
                  checkedDimension(size.z, "box size"));
    // Comes after the new size is stored, so geometry() already returns it when the base class is
    // notified.
    geometryChanged();
}

ColliderGeometry BoxCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ShapeKind::Box;
    g.center = m_center;
    g.size = m_size;
    return g;
}

} // namespace engine
