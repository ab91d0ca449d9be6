/*
 * A box-shaped Collider whose size and centre can change after construction; the setters announce
 * each change, and geometry() builds its description from the current values.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    explicit BoxCollider(vec3 size = vec3(1), vec3 center = vec3(0));

    vec3 center() const { return m_center; }
    void setCenter(vec3 center);
    // Full extents in the object's space.
    vec3 size() const { return m_size; }
    void setSize(vec3 size);

    ColliderGeometry geometry() const override;

private:
    vec3 m_size;
    vec3 m_center;
};

} // namespace engine
