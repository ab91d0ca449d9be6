/*
 * Pure arithmetic on collider shapes. A component's geometry is first put under its object's scale
 * with scaled(); massProperties() then takes the scaled parts of one body, weighs them by volume()
 * and combines their unitInertia() into one centre of mass and one diagonal inertia. Inertias stay
 * per unit mass throughout, so the body's actual mass does not enter here.
 */
#include "engine/physics/ColliderGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Keeps the inverse inertia finite for flat or degenerate shapes.
constexpr float kMinUnitInertia = 1e-6f;

float maxOf(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

} // namespace

ColliderGeometry ColliderGeometry::scaled(vec3 scale) const {
    ColliderGeometry g = *this;
    const vec3 s = glm::abs(scale);
    // The centre keeps the sign of the scale while the dimensions use its magnitude: a scale of -1
    // in x mirrors the centre to the other side but leaves the size positive.
    g.center = center * scale;
    switch (kind) {
    case ShapeKind::Box:
        g.size = glm::abs(size) * s;
        break;
    case ShapeKind::Sphere:
        g.radius = std::abs(radius) * std::max({s.x, s.y, s.z});
        break;
    case ShapeKind::Capsule: {
        const int a = int(axis);
        g.height = std::abs(height) * s[a];
        // The two axes across the capsule: for Y (1) these are 2 and 0, so scale (2, 3, 1)
        // multiplies the height by 3 and the radius by 2.
        g.radius = std::abs(radius) * maxOf(s[(a + 1) % 3], s[(a + 2) % 3]);
        break;
    }
    case ShapeKind::Cylinder:
        g.height = std::abs(height) * s.y;
        g.radius = std::abs(radius) * maxOf(s.x, s.z);
        break;
    }
    return g;
}

float ColliderGeometry::volume() const {
    switch (kind) {
    case ShapeKind::Box: return std::abs(size.x * size.y * size.z);
    case ShapeKind::Sphere: return 4.0f / 3.0f * kPi * radius * radius * radius;
    case ShapeKind::Capsule: {
        // Length between the caps. Radius 0.5 and height 2 leave 1, giving about 0.785 + 0.524 =
        // 1.309; a height below the diameter leaves just the sphere.
        const float cyl = std::max(0.0f, height - 2 * radius);
        return kPi * radius * radius * cyl + 4.0f / 3.0f * kPi * radius * radius * radius;
    }
    case ShapeKind::Cylinder: return kPi * radius * radius * height;
    }
    return 0;
}

vec3 ColliderGeometry::unitInertia() const {
    const float r2 = radius * radius;
    switch (kind) {
    case ShapeKind::Box: {
        const vec3 e2 = size * size;
        return vec3(e2.y + e2.z, e2.x + e2.z, e2.x + e2.y) / 12.0f;
    }
    case ShapeKind::Sphere: return vec3(0.4f * r2);
    case ShapeKind::Cylinder: {
        const float across = (3 * r2 + height * height) / 12.0f;
        return vec3(across, r2 / 2, across);
    }
    case ShapeKind::Capsule: {
        // A cylinder plus two hemispheres, sharing the mass by volume.
        const float len = std::max(0.0f, height - 2 * radius);
        const float vCyl = kPi * r2 * len;
        const float vCaps = 4.0f / 3.0f * kPi * r2 * radius;
        const float total = vCyl + vCaps;
        // A zero radius has no volume to share out; without this the next line would divide 0 by
        // 0.
        if (total <= 0) return vec3(0);
        const float mCyl = vCyl / total, mCaps = vCaps / total;
        const float along = mCyl * r2 / 2 + mCaps * 0.4f * r2;
        // Each hemisphere's centroid lies 3r/8 beyond the cylinder's end, which yields the len² /
        // 4 and 3·len·r / 8 terms. With radius 0.5 and len 1 the mass splits 0.6 to 0.4, so along
        // is 0.115 and across 0.3025.
        const float across = mCyl * (len * len / 12 + r2 / 4) +
                             mCaps * (0.4f * r2 + len * len / 4 + 3 * len * radius / 8);
        vec3 out(across);
        out[int(axis)] = along;
        return out;
    }
    }
    return vec3(0);
}

MassProperties massProperties(std::span<const ShapePart> parts) {
    MassProperties out;
    if (parts.empty()) return out;

    float totalVolume = 0;
    for (const ShapePart& p : parts) totalVolume += p.geometry.volume();
    auto weight = [&](const ShapePart& p) {
        return totalVolume > 0 ? p.geometry.volume() / totalVolume : 1.0f / float(parts.size());
    };

    // Must be complete before the tensor loop, which measures each part's distance from it.
    vec3 com(0);
    for (const ShapePart& p : parts) com += weight(p) * p.offset;

    glm::mat3 tensor(0);
    for (const ShapePart& p : parts) {
        const float w = weight(p);
        const glm::mat3 r = glm::mat3_cast(p.rotation);
        const vec3 i = p.geometry.unitInertia();
        const glm::mat3 local(vec3(i.x, 0, 0), vec3(0, i.y, 0), vec3(0, 0, i.z));
        const vec3 d = p.offset - com;
        // Parallel axis: |d|²·E − d·dᵀ.
        const glm::mat3 shift = glm::mat3(glm::dot(d, d)) - glm::outerProduct(d, d);
        // Turns the part's inertia into the body's axes before adding the shift. Two unit cubes at
        // x = -1 and 1 each have 1/6 per axis and a shift of (0, 1, 1), so the body gets about
        // (0.167, 1.167, 1.167).
        tensor += w * (r * local * glm::transpose(r) + shift);
    }
    out.centerOfMass = com;
    out.unitInertia = glm::max(vec3(tensor[0][0], tensor[1][1], tensor[2][2]), vec3(kMinUnitInertia));
    return out;
}

} // namespace engine
