#pragma once
// A collider's shape as plain numbers: the kinds the physics supports, their
// dimensions under a transform's scale, and the mass properties a rigid body
// derives from its colliders. Free of the physics library so the rules can be
// checked on their own.

#include <span>

#include "engine/core/MathUtil.h"

namespace engine {

enum class Axis { X = 0, Y = 1, Z = 2 };

enum class ShapeKind { Box, Sphere, Capsule, Cylinder };

struct ColliderGeometry {
    ShapeKind kind = ShapeKind::Box;
    vec3 center{0};      // in the collider object's space
    vec3 size{1};        // Box: full extents
    float radius = 0.5f; // Sphere, Capsule, Cylinder
    float height = 1.0f; // Capsule: end to end, caps included; Cylinder: along Y
    Axis axis = Axis::Y; // Capsule

    // The shape under `scale` (the collider object's lossy scale): the centre and
    // box extents scale per axis; round shapes take the largest scale across their
    // axis so they stay round.
    ColliderGeometry scaled(vec3 scale) const;
    float volume() const;
    // Diagonal inertia per unit mass about the shape's centre, in its own axes.
    vec3 unitInertia() const;
};

// One collider of a body: its scaled geometry placed in the body's frame.
struct ShapePart {
    ColliderGeometry geometry; // already scaled; `center` is ignored here
    vec3 offset{0};            // the shape's centre in the body's frame
    quat rotation{1, 0, 0, 0}; // the shape's axes in the body's frame
};

struct MassProperties {
    vec3 centerOfMass{0};      // in the body's frame
    vec3 unitInertia{0.1f};    // diagonal per unit mass about the centre of mass
};

// Parts share the mass by volume (equally when every volume is zero). Products
// of inertia are dropped: the physics takes a diagonal tensor. No parts give the
// inertia of a unit-diameter sphere, as for a body without colliders.
MassProperties massProperties(std::span<const ShapePart> parts);

} // namespace engine
