#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, Axis axis = Axis::Y, vec3 center = vec3(0));

    vec3 center() const { return m_center; }
    void setCenter(vec3 center);
    float radius() const { return m_radius; }
    void setRadius(float radius);
    // End to end along `axis`, caps included; below 2·radius the capsule is a sphere.
    float height() const { return m_height; }
    void setHeight(float height);
    Axis axis() const { return m_axis; }
    void setAxis(Axis axis);

    ColliderGeometry geometry() const override;

private:
    float m_radius;
    float m_height;
    Axis m_axis;
    vec3 m_center;
};

} // namespace engine
