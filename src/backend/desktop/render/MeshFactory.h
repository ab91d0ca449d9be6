#pragma once
// Procedural meshes on the CPU. The engine's shapes fit a unit box centred on
// the origin (a cylinder is 1 across; a plane or disc lies in XZ facing up; a
// ring has radius 1). Every triangle is wound so that cross(b - a, c - a)
// points out of the surface, matching the vertex normals.

#include <cstdint>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/render/Renderers.h"

namespace backend::desktop {

struct MeshVertex {
    engine::vec3 position;
    engine::vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

MeshData buildShape(engine::MeshShape shape);

// A surface of revolution about +Y through the (radius, height) points, from
// the bottom up. A repeated point makes a crease there.
MeshData buildLathe(const std::vector<engine::vec2>& profile, int segments);
// The spinning top: metal tip, conical body, rounded shoulder, a flat crown
// that carries the skin's pattern, and a short handle.
MeshData buildTop(int segments = 48);
MeshData buildTorus(float majorRadius, float minorRadius, int segments = 96, int sides = 12);
// A square border lying on y = 0: outer half size, border width and height.
MeshData buildSquareFrame(float halfSize, float width, float height);

void appendBox(MeshData& mesh, engine::vec3 center, engine::vec3 halfExtents);

} // namespace backend::desktop
