/*
 * Generates vertex and index lists for the engine's shapes, the spinning top and the rims.
 * Builders place vertices with outward normals and pass triangles to addTriangle in whatever order
 * is convenient; it fixes the winding from those normals and drops triangles without area. Round
 * shapes repeat their first column of vertices at the end, so the index arithmetic needs no
 * wrap-around. Faces that meet at a hard edge have separate vertices there, because a vertex
 * carries a single normal.
 */
#include "backend/desktop/render/MeshFactory.h"

#include <cmath>

namespace backend::desktop {

using engine::vec2;
using engine::vec3;

namespace {

constexpr float kPi = 3.14159265358979f;

// Winds each new triangle so its face normal agrees with its vertex normals.
void addTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // For example, the plane's corners (-0.5, 0, -0.5), (0.5, 0, -0.5), (0.5, 0, 0.5) give a face
    // of (0, -1, 0) against normals of (0, 1, 0). The dot product is negative, so b and c swap. A
    // wrong vertex normal would therefore turn the triangle inside out.
    const vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
    const vec3 face = glm::cross(pb - pa, pc - pa);
    if (glm::dot(face, face) < 1e-14f) return; // degenerate, e.g. at a lathe's axis
    const vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    if (glm::dot(face, n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// The normal may have any length but zero, which cannot be normalised. The returned index stays
// valid as the mesh grows.
std::uint32_t addVertex(MeshData& m, vec3 p, vec3 n) {
    m.vertices.push_back({p, glm::normalize(n)});
    return std::uint32_t(m.vertices.size() - 1);
}

// Corners go round the edge in either direction, and the quad is split along a to c. It owns its
// four vertices, so its shading stays flat beside neighbouring faces.
void addQuad(MeshData& m, vec3 a, vec3 b, vec3 c, vec3 d, vec3 n) {
    const std::uint32_t i0 = addVertex(m, a, n), i1 = addVertex(m, b, n), i2 = addVertex(m, c, n), i3 = addVertex(m, d, n);
    addTriangle(m, i0, i1, i2);
    addTriangle(m, i0, i2, i3);
}

// A flat disc of radius r at height y facing up (+1) or down (-1).
void addCap(MeshData& m, float r, float y, float facing, int segments) {
    const vec3 n(0, facing, 0);
    const std::uint32_t centre = addVertex(m, {0, y, 0}, n);
    const std::uint32_t first = std::uint32_t(m.vertices.size());
    // Runs to segments inclusive: the last rim vertex sits on the first, so the fan below can use
    // i + 1 throughout. 48 segments give 50 vertices and 48 triangles.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * float(i) / float(segments);
        addVertex(m, {r * std::cos(a), y, r * std::sin(a)}, n);
    }
    for (int i = 0; i < segments; ++i) addTriangle(m, centre, first + std::uint32_t(i), first + std::uint32_t(i) + 1);
}

MeshData buildSphere(int segments, int rings) {
    MeshData m;
    for (int j = 0; j <= rings; ++j) {
        // phi climbs from 0 at the bottom pole to pi at the top, hence the minus on the cosine for
        // y. The unit normal times 0.5 is also the position.
        const float phi = kPi * float(j) / float(rings);
        for (int i = 0; i <= segments; ++i) {
            const float theta = 2 * kPi * float(i) / float(segments);
            const vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
            addVertex(m, n * 0.5f, n);
        }
    }
    const std::uint32_t row = std::uint32_t(segments + 1);
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            const std::uint32_t a = std::uint32_t(j) * row + std::uint32_t(i);
            // At each pole a whole row of vertices coincides, so one triangle of each pair there
            // has no area and addTriangle drops it. With 32 segments and 16 rings, 1024 candidates
            // become 960 triangles.
            addTriangle(m, a, a + row, a + 1);
            addTriangle(m, a + 1, a + row, a + row + 1);
        }
    }
    return m;
}

MeshData buildCylinder(int segments) {
    MeshData m;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * float(i) / float(segments), a1 = 2 * kPi * float(i + 1) / float(segments);
        // Neighbouring wall pieces use the same radial normal on their shared edge, so the side
        // looks round though no vertices are shared. The caps bring their own vertices with
        // vertical normals, which keeps the rims sharp.
        const vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const std::uint32_t b0 = addVertex(m, d0 * 0.5f + vec3(0, -0.5f, 0), d0);
        const std::uint32_t b1 = addVertex(m, d1 * 0.5f + vec3(0, -0.5f, 0), d1);
        const std::uint32_t t1 = addVertex(m, d1 * 0.5f + vec3(0, 0.5f, 0), d1);
        const std::uint32_t t0 = addVertex(m, d0 * 0.5f + vec3(0, 0.5f, 0), d0);
        addTriangle(m, b0, b1, t1);
        addTriangle(m, b0, t1, t0);
    }
    addCap(m, 0.5f, 0.5f, 1, segments);
    addCap(m, 0.5f, -0.5f, -1, segments);
    return m;
}

MeshData buildCone(int segments) {
    // The rim point is given twice to crease the edge: the first copy takes the base normal (0,
    // -1), the second the slope's normal, about (0.89, 0.45).
    MeshData m = buildLathe({{0, -0.5f}, {0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, segments);
    return m;
}

MeshData buildCapsule(int segments) {
    std::vector<vec2> profile;
    const int steps = 8;
    // The two quarter arcs are 0.5 wide but only 0.25 high, so the whole fits a height of 1. The
    // step from the end of the lower arc to the start of the upper one forms the straight wall.
    for (int i = 0; i <= steps; ++i) {
        const float a = -kPi / 2 + kPi / 2 * float(i) / float(steps);
        profile.emplace_back(0.5f * std::cos(a), -0.25f + 0.25f * std::sin(a));
    }
    for (int i = 0; i <= steps; ++i) {
        const float a = kPi / 2 * float(i) / float(steps);
        profile.emplace_back(0.5f * std::cos(a), 0.25f + 0.25f * std::sin(a));
    }
    return buildLathe(profile, segments);
}

} // namespace

// Works in the (radius, height) plane first, finding a normal for each profile point, then sweeps
// points and normals round Y. Fewer than two points or three segments give an empty mesh.
MeshData buildLathe(const std::vector<vec2>& profile, int segments) {
    MeshData m;
    const std::size_t n = profile.size();
    if (n < 2 || segments < 3) return m;
    // Outward normal of each profile segment in the (radius, height) plane.
    std::vector<vec2> segNormal(n - 1, vec2(0));
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const vec2 d = profile[i + 1] - profile[i];
        // With the profile running bottom to top, turning the direction by a right angle gives the
        // outside: straight up (0, 1) becomes (1, 0). Segments between repeated points keep a zero
        // normal, which marks them as creases for the tests below.
        if (glm::dot(d, d) > 1e-12f) segNormal[i] = glm::normalize(vec2(d.y, -d.x));
    }
    std::vector<vec2> pointNormal(n);
    for (std::size_t i = 0; i < n; ++i) {
        vec2 sum(0);
        if (i > 0) sum += segNormal[i - 1];
        if (i + 1 < n) sum += segNormal[i];
        // A repeated point splits the normal: each copy takes its own side.
        if (i + 1 < n && segNormal[i] == vec2(0) && i > 0) sum = segNormal[i - 1];
        if (i > 0 && segNormal[i - 1] == vec2(0) && i + 1 < n) sum = segNormal[i];
        // Smooth points average their two neighbours. If the normals cancel out, the point faces
        // straight up or down according to the sign of its height.
        pointNormal[i] = glm::dot(sum, sum) > 1e-12f ? glm::normalize(sum) : vec2(0, profile[i].y >= 0 ? 1 : -1);
    }
    const std::uint32_t row = std::uint32_t(segments + 1);
    for (std::size_t i = 0; i < n; ++i) {
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * float(s) / float(segments);
            const vec3 dir(std::cos(a), 0, std::sin(a));
            const vec3 p = dir * profile[i].x + vec3(0, profile[i].y, 0);
            const vec3 nn = dir * pointNormal[i].x + vec3(0, pointNormal[i].y, 0);
            m.vertices.push_back({p, glm::normalize(nn)});
        }
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Both rows of a repeated point lie on each other, so there is no surface between them.
        if (segNormal[i] == vec2(0)) continue;
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = std::uint32_t(i) * row + std::uint32_t(s);
            addTriangle(m, a, a + 1, a + row + 1);
            addTriangle(m, a, a + row + 1, a + row);
        }
    }
    return m;
}

MeshData buildTop(int segments) {
    // Radius 0.5 at the shoulder, height -0.5 (tip) to 0.5 (handle).
    const std::vector<vec2> profile = {
        {0.0f, -0.5f},   {0.035f, -0.49f}, {0.06f, -0.45f}, {0.07f, -0.40f}, {0.07f, -0.40f}, {0.12f, -0.36f},
        {0.30f, -0.17f}, {0.42f, -0.04f},  {0.48f, 0.04f},  {0.5f, 0.09f},   {0.49f, 0.14f},  {0.46f, 0.18f},
        {0.40f, 0.205f}, {0.25f, 0.22f},   {0.11f, 0.225f}, {0.11f, 0.225f}, {0.075f, 0.25f}, {0.07f, 0.42f},
        {0.06f, 0.47f},  {0.035f, 0.495f}, {0.0f, 0.5f},
    };
    return buildLathe(profile, segments);
}

MeshData buildTorus(float majorRadius, float minorRadius, int segments, int sides) {
    MeshData m;
    for (int i = 0; i <= segments; ++i) {
        const float theta = 2 * kPi * float(i) / float(segments);
        const vec3 dir(std::cos(theta), 0, std::sin(theta));
        for (int j = 0; j <= sides; ++j) {
            const float phi = 2 * kPi * float(j) / float(sides);
            // n is already unit length, being a mix of two perpendicular unit vectors by cosine
            // and sine. The outer edge ends at majorRadius + minorRadius, so 1 and 0.05 reach
            // 1.05.
            const vec3 n = dir * std::cos(phi) + vec3(0, std::sin(phi), 0);
            m.vertices.push_back({dir * majorRadius + n * minorRadius, n});
        }
    }
    const std::uint32_t row = std::uint32_t(sides + 1);
    for (int i = 0; i < segments; ++i) {
        for (int j = 0; j < sides; ++j) {
            const std::uint32_t a = std::uint32_t(i) * row + std::uint32_t(j);
            addTriangle(m, a, a + row, a + row + 1);
            addTriangle(m, a, a + row + 1, a + 1);
        }
    }
    return m;
}

void appendBox(MeshData& m, vec3 c, vec3 h) {
    const vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k) {
        const vec3 n = axes[k], u = axes[(k + 1) % 3], v = axes[(k + 2) % 3];
        const float hn = glm::dot(h, n), hu = glm::dot(h, u), hv = glm::dot(h, v);
        for (float sign : {1.0f, -1.0f}) {
            // f is the centre of one face. Both signs use the same corner order, since addTriangle
            // turns the winding for the opposite face. A box comes to 24 vertices, four per face,
            // so its edges stay hard.
            const vec3 f = c + n * (hn * sign);
            addQuad(m, f - u * hu - v * hv, f + u * hu - v * hv, f + u * hu + v * hv, f - u * hu + v * hv, n * sign);
        }
    }
}

MeshData buildSquareFrame(float halfSize, float width, float height) {
    MeshData m;
    // Two sides run the full length and the other two fit between them, so no faces overlap at the
    // corners. With halfSize 5 and width 0.4, mid is 4.8 and the short sides have a half length of
    // 4.6. Centring at height / 2 rests the frame on y = 0.
    const float mid = halfSize - width / 2;
    appendBox(m, {0, height / 2, mid}, {halfSize, height / 2, width / 2});
    appendBox(m, {0, height / 2, -mid}, {halfSize, height / 2, width / 2});
    appendBox(m, {mid, height / 2, 0}, {width / 2, height / 2, halfSize - width});
    appendBox(m, {-mid, height / 2, 0}, {width / 2, height / 2, halfSize - width});
    return m;
}

MeshData buildShape(engine::MeshShape shape) {
    using engine::MeshShape;
    MeshData m;
    switch (shape) {
    case MeshShape::Cube: appendBox(m, vec3(0), vec3(0.5f)); return m;
    case MeshShape::Sphere: return buildSphere(32, 16);
    case MeshShape::Cylinder: return buildCylinder(64);
    case MeshShape::Capsule: return buildCapsule(32);
    case MeshShape::Top: return buildTop();
    case MeshShape::Disc: addCap(m, 0.5f, 0, 1, 48); return m;
    case MeshShape::Ring: return buildTorus(1.0f, 0.05f);
    case MeshShape::Plane:
        addQuad(m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
        return m;
    case MeshShape::Cone: return buildCone(32);
    }
    // A value outside the enum ends here with an empty mesh, which GpuMesh::draw skips.
    return m;
}

} // namespace backend::desktop
