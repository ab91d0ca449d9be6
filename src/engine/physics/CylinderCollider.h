#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A cylinder along the object's Y axis (the shape of a spinning top).
class CylinderCollider final : public Collider {
public:
    explicit CylinderCollider(float radius = 0.5f, float height = 1.0f, vec3 center = vec3(0));

    vec3 center() const { return m_center; }
    void setCenter(vec3 center);
    float radius() const { return m_radius; }
    void setRadius(float radius);
    float height() const { return m_height; }
    void setHeight(float height);

    ColliderGeometry geometry() const override;

private:
    float m_radius;
    float m_height;
    vec3 m_center;
};

} // namespace engine
