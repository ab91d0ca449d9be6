/*
 * A collider shaped as a sphere, whose radius and centre can be changed after construction and are
 * described afresh by each geometry() call.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f, vec3 center = vec3(0));

    vec3 center() const { return m_center; }
    void setCenter(vec3 center);
    float radius() const { return m_radius; }
    void setRadius(float radius);

    ColliderGeometry geometry() const override;

private:
    float m_radius;
    vec3 m_center;
};

} // namespace engine
