/*
 * Assembles the three arena models and their scenery from plain scene objects, colliders and
 * primitive meshes. buildArena picks a builder by index, and each builder adds spawn points, then
 * waypoints, then the floor, the markers past the rim and the trigger volumes tagged as out.
 * Floors, markers and exits are placed from the floor height and the arena's radius or half side,
 * the same numbers arenaOutline reports without building anything. Positions are local to the
 * parent but facings go through setRotation, so the code counts on parents that stand unrotated.
 */
#include "content/arenas/Arenas.h"

#include <cmath>
#include <string>

#include "content/Layers.h"
#include "content/Tuning.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/render/Renderers.h"
#include "match/arena/ArenaScript.h"
#include "match/characters/CharacterTypes.h"

namespace content {

using namespace engine;

namespace {

constexpr float kPi = 3.14159265f;
const float kFloorY = tuning::kFloorHeight;
// Tops stand on their tips; they start just clear of the floor.
const float kTopY = tuning::kFloorHeight + 0.02f;
// The exit volumes begin here past the rim: a top's sphere reaches them once its
// tip is kExitOverhang past the rim.
const float kExitGap = tuning::kTopRadius + tuning::kExitOverhang;
// Vertical span of the tall exit volumes. With the floor at 12 it runs from -48 to 212, so each
// one is 260 high and centred at 82.
const float kExitTop = kFloorY + tuning::kExitCeiling;
const float kExitBottom = kFloorY - 60;

// Floor, markers, exits and outline all follow these sizes. The waypoints and the deck's spawn
// ring are fixed numbers, so check that they still fit when a size shrinks.
constexpr float kBowlRadius = 14;
constexpr float kPillarsRadius = 15;
constexpr float kDeckHalf = 12;

// Calls made on the same parent decide the order of its children, which matters for the arena
// models.
SceneObject* node(SceneObject* parent, const std::string& name, vec3 pos = vec3(0), float yaw = 0) {
    SceneObject* o = createObject(name, parent);
    o->transform().setLocalPosition(pos);
    o->transform().setLocalRotation(math::euler({0, yaw, 0}));
    return o;
}

// Makes a new material for each object, so the colour set here tints nothing else. The caller sets
// the size on the returned renderer.
MeshRenderer* mesh(SceneObject* o, MeshShape shape, glm::vec4 color, const std::string& style = {}) {
    auto* m = o->addComponent<MeshRenderer>();
    m->shape = shape;
    m->material = std::make_shared<Material>(o->name());
    m->material->setColor(color);
    m->style = style;
    return m;
}

// Spawn points on a ring facing the centre; point 0 is the player's.
void addSpawnPoints(SceneObject* arena, float radius) {
    SceneObject* spawns = node(arena, "SpawnPoints");
    for (int i = 0; i < kSpawnPoints; ++i) {
        // Starts at -90 degrees and steps by 36: with radius 9, point 0 lies at (0, -9) and point
        // 5 opposite it at (0, 9).
        const float a = -kPi / 2 + 2 * kPi * float(i) / kSpawnPoints;
        const vec3 p(radius * std::cos(a), kTopY, radius * std::sin(a));
        SceneObject* s = node(spawns, "Spawn" + std::to_string(i), p);
        // The height is left out of the direction so that tops start upright. A radius of zero
        // would leave no direction to look in.
        s->transform().setRotation(math::lookRotation(vec3(-p.x, 0, -p.z)));
    }
}

// Points lie in the floor plane, so a point's y becomes the scene's z.
void addWaypoints(SceneObject* arena, const std::vector<vec2>& points) {
    SceneObject* wps = node(arena, "Waypoints");
    for (std::size_t i = 0; i < points.size(); ++i) {
        node(wps, "Waypoint" + std::to_string(i), vec3(points[i].x, kFloorY, points[i].y));
    }
}

// Returns count + 1 points, the centre first. Radius 6, count 6 and phase 0 give (0, 0), (6, 0),
// (3, 5.2) and so on around the circle.
std::vector<vec2> ringWaypoints(float radius, int count, float phase) {
    std::vector<vec2> pts{{0, 0}};
    for (int i = 0; i < count; ++i) {
        const float a = phase + 2 * kPi * float(i) / count;
        pts.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return pts;
}

// Probe-only markers just past the rim: bots see them, bodies pass through.
void addEdgeRing(SceneObject* arena, float radius, int segments) {
    SceneObject* edges = node(arena, "Edges");
    // One segment's share of the circumference plus an overlap, so that a probe finds no gap
    // between neighbours. The bowl's 28 markers at radius 14.4 are about 3.63 wide.
    const float width = 2 * kPi * radius / segments + 0.4f;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * float(i) / segments;
        SceneObject* e = node(edges, "Edge" + std::to_string(i), vec3(radius * std::cos(a), kFloorY + 1, radius * std::sin(a)));
        e->transform().setRotation(math::lookRotation(vec3(std::cos(a), 0, std::sin(a))));
        e->setLayer(kEdgeLayer);
        e->addComponent<BoxCollider>(vec3(width, 2, 0.3f))->setProbeOnly(true);
    }
}

// The z of the size is the depth along the facing. As a trigger the box reports a top that enters
// it without stopping it.
SceneObject* exitVolume(SceneObject* exits, const std::string& name, vec3 centre, vec3 facing, vec3 size) {
    SceneObject* x = node(exits, name, centre);
    x->transform().setRotation(math::lookRotation(facing));
    x->setTag(match::kOutTag);
    x->addComponent<BoxCollider>(size)->setIsTrigger(true);
    return x;
}

// Four huge volumes outside a square of half side `inner`, from far below the
// floor to above any throw: a blast can carry a top hundreds of units, faster
// than a thin volume could notice.
void addExitFrame(SceneObject* exits, float inner) {
    const float reach = 3000;
    // Each slab is wider than the square by the full reach on both sides, so neighbours overlap
    // and leave no open corner. For the deck, with inner at 12.85, a slab is 6025.7 wide.
    const vec3 size(2 * (inner + reach), kExitTop - kExitBottom, reach);
    const vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        exitVolume(exits, "OutFar" + std::to_string(i), dirs[i] * (inner + reach / 2) + vec3(0, (kExitTop + kExitBottom) / 2, 0),
                   dirs[i], size);
    }
}

// Round arenas: a ring of tall boxes whose inner faces stand kExitGap past the
// rim (their corners a little further), deep enough that the square frame
// outside them leaves no corner uncovered, then the frame and a floor below.
void addExitRing(SceneObject* arena, float radius, int segments) {
    SceneObject* exits = node(arena, "Exits");
    // For the bowl inner is 14.85 and outer 26.85, each of the 36 boxes is about 4.9 wide, and the
    // frame's square begins 18.89 from the centre. Its corners, about 26.71 out, stay within the
    // ring's outer face.
    const float inner = radius + kExitGap;
    // The frame must begin beyond the ring's inner face or it would cut into the play area. A
    // depth of 12 keeps that true up to an inner radius of about 28; a larger arena needs a deeper
    // ring.
    const float depth = 12;
    const float outer = inner + depth;
    const float halfStep = kPi / float(segments);
    // Wide enough to close the wedges between neighbours at the outer face.
    const float width = 2 * outer * std::tan(halfStep) + 0.2f;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * float(i) / segments;
        const vec3 dir(std::cos(a), 0, std::sin(a));
        exitVolume(exits, "Out" + std::to_string(i), dir * (inner + depth / 2) + vec3(0, (kExitTop + kExitBottom) / 2, 0), dir,
                   vec3(width, kExitTop - kExitBottom, depth));
    }
    // Every point outside the ring's outer face lies outside this square.
    addExitFrame(exits, outer / std::sqrt(2.0f) - 0.1f);
    // Catches tops that drop through the hole in the ring. It spans heights 1 to 3, above
    // kFallenBodyHideHeight, so a falling top meets it before it gets that low.
    SceneObject* floor = node(exits, "OutBelow", vec3(0, kFloorY - 10, 0));
    floor->setTag(match::kOutTag);
    floor->addComponent<BoxCollider>(vec3(200, 2, 200))->setIsTrigger(true);
}

// A given material replaces the grey one made by mesh, colour included; null keeps the grey.
void addRoundFloor(SceneObject* arena, float radius, std::shared_ptr<Material> material, const std::string& style) {
    // The slab is one unit thick, so a centre half a unit down puts its surface exactly at
    // kFloorY.
    SceneObject* floor = node(arena, "Floor", vec3(0, kFloorY - 0.5f, 0));
    floor->setLayer(kArenaLayer);
    floor->addComponent<CylinderCollider>(radius, 1.0f);
    auto* m = mesh(floor, MeshShape::Cylinder, {0.7f, 0.7f, 0.72f, 1}, style);
    m->size = vec3(2 * radius, 1, 2 * radius);
    if (material) m->material = std::move(material);
    SceneObject* rim = node(arena, "Rim", vec3(0, kFloorY, 0));
    auto* ring = mesh(rim, MeshShape::Ring, {0.95f, 0.85f, 0.2f, 1}, "rim");
    ring->castShadows = false;
    // The ring is sized by its radius, while the cylinder above is sized by its diameter.
    ring->size = vec3(radius, 1, radius);
}

SceneObject* buildBowl(SceneObject* parent) {
    const float r = kBowlRadius;
    SceneObject* arena = node(parent, "Arena0 Bowl");
    arena->addComponent<match::ArenaScript>();
    // This call and the next must stay the first ones that add children, since spawn points and
    // waypoints are found by child position.
    addSpawnPoints(arena, r * 0.65f);
    addWaypoints(arena, ringWaypoints(6, 6, 0));
    addRoundFloor(arena, r, arenaZeroMaterial(), "floor:bowl");
    addEdgeRing(arena, r + 0.4f, 28);
    addExitRing(arena, r, 36);
    return arena;
}

SceneObject* buildPillars(SceneObject* parent) {
    const float r = kPillarsRadius;
    SceneObject* arena = node(parent, "Arena1 Pillars");
    arena->addComponent<match::ArenaScript>();
    addSpawnPoints(arena, r * 0.7f);
    // There is no waypoint at the centre, where the post stands. The nearest ones are 6 units out,
    // well clear of the marker's 1.8 radius.
    addWaypoints(arena, {{0, 6}, {6, 0}, {0, -6}, {-6, 0}, {4.5f, 4.5f}, {-4.5f, -4.5f}, {4.5f, -4.5f}, {-4.5f, 4.5f}});
    auto material = std::make_shared<Material>("Pillars floor");
    material->setColor({0.55f, 0.62f, 0.75f, 1});
    addRoundFloor(arena, r, material, "floor:tiles");
    // A solid post in the middle that tops bounce off; a probe marker around it keeps bots clear.
    SceneObject* post = node(arena, "CentrePost", vec3(0, kFloorY + 1, 0));
    post->setLayer(kArenaLayer);
    post->addComponent<CylinderCollider>(1.2f, 2.0f);
    mesh(post, MeshShape::Cylinder, {0.9f, 0.4f, 0.2f, 1}, "post")->size = vec3(2.4f, 2, 2.4f);
    SceneObject* marker = node(arena, "PostMarker", vec3(0, kFloorY + 1, 0));
    marker->setLayer(kEdgeLayer);
    marker->addComponent<CylinderCollider>(1.8f, 2.0f)->setProbeOnly(true);
    addEdgeRing(arena, r + 0.4f, 30);
    addExitRing(arena, r, 36);
    return arena;
}

SceneObject* buildDeck(SceneObject* parent) {
    const float half = kDeckHalf;
    SceneObject* arena = node(parent, "Arena2 Deck");
    arena->addComponent<match::ArenaScript>();
    addSpawnPoints(arena, 9);
    addWaypoints(arena, {{0, 0}, {5, 5}, {-5, 5}, {5, -5}, {-5, -5}, {0, 7}, {7, 0}});
    SceneObject* floor = node(arena, "Floor", vec3(0, kFloorY - 0.5f, 0));
    floor->setLayer(kArenaLayer);
    floor->addComponent<BoxCollider>(vec3(2 * half, 1, 2 * half));
    mesh(floor, MeshShape::Cube, {0.82f, 0.66f, 0.45f, 1}, "floor:planks")->size = vec3(2 * half, 1, 2 * half);
    // Raised slightly so that the plane does not flicker against the floor surface it would
    // otherwise share.
    SceneObject* rim = node(arena, "Rim", vec3(0, kFloorY + 0.01f, 0));
    mesh(rim, MeshShape::Plane, {0.95f, 0.85f, 0.2f, 1}, "rim:square")->size = vec3(2 * half, 1, 2 * half);

    SceneObject* edges = node(arena, "Edges");
    SceneObject* exits = node(arena, "Exits");
    // Markers stand 12.4 from the centre and reach 13 to each side, so they cross at the corners
    // and leave no gap there.
    const float wall = 2 * half + 2;
    const vec3 sides[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        const vec3 n = sides[i];
        SceneObject* e = node(edges, "Edge" + std::to_string(i), n * (half + 0.4f) + vec3(0, kFloorY + 1, 0));
        e->transform().setRotation(math::lookRotation(n));
        e->setLayer(kEdgeLayer);
        e->addComponent<BoxCollider>(vec3(wall, 2, 0.3f))->setProbeOnly(true);
    }
    SceneObject* below = node(exits, "OutBelow", vec3(0, kFloorY - 10, 0));
    below->setTag(match::kOutTag);
    below->addComponent<BoxCollider>(vec3(200, 2, 200))->setIsTrigger(true);
    // A square rim needs no ring of boxes: the frame itself can begin kExitGap past it on all four
    // sides.
    addExitFrame(exits, half + kExitGap);
    return arena;
}

} // namespace

std::shared_ptr<Material> arenaZeroMaterial() {
    auto m = std::make_shared<Material>("Arena0 floor");
    m->setColor({0.78f, 0.8f, 0.84f, 1});
    return m;
}

std::vector<std::shared_ptr<Texture>> arenaZeroTextures() {
    return {
        std::make_shared<Texture>(Texture{"wood", {0.85f, 0.65f, 0.45f, 1}}),
        std::make_shared<Texture>(Texture{"marble", {0.92f, 0.92f, 0.95f, 1}}),
        std::make_shared<Texture>(Texture{"carbon", {0.35f, 0.38f, 0.42f, 1}}),
    };
}

// The cases must match those of buildArena. Any index other than 0 or 1 means the deck in both.
ArenaOutline arenaOutline(int index) {
    switch (index) {
    case 0: return {true, kBowlRadius, kFloorY};
    case 1: return {true, kPillarsRadius, kFloorY};
    default: return {false, kDeckHalf, kFloorY};
    }
}

SceneObject* buildArena(int index, SceneObject* parent) {
    switch (index) {
    case 0: return buildBowl(parent);
    case 1: return buildPillars(parent);
    default: return buildDeck(parent);
    }
}

SceneObject* buildScenery(int index, SceneObject* parent) {
    static const char* names[] = {"Meadow", "Desert", "Night"};
    static const glm::vec4 ground[] = {{0.3f, 0.55f, 0.28f, 1}, {0.86f, 0.74f, 0.5f, 1}, {0.1f, 0.1f, 0.18f, 1}};
    static const glm::vec4 props[] = {{0.15f, 0.4f, 0.15f, 1}, {0.7f, 0.45f, 0.3f, 1}, {0.3f, 0.9f, 1.0f, 1}};
    // Out-of-range indices fall back to the nearest variant, so -1 gives the meadow and 7 the
    // night.
    const int i = std::clamp(index, 0, kSceneryCount - 1);
    SceneObject* root = node(parent, std::string("Scenery ") + names[i]);
    SceneObject* g = node(root, "Ground", vec3(0, 0, 0));
    auto* gm = mesh(g, MeshShape::Plane, ground[i], std::string("ground:") + names[i]);
    gm->castShadows = false;
    gm->size = vec3(160, 1, 160);
    // A ring of props at a distance, varied but fixed per variant.
    for (int k = 0; k < 18; ++k) {
        // The remainders scatter distances over 30 to 54 and heights over 3 to 9 without a random
        // draw. For i = 1 and k = 2 the distance is 30 + 6 * 2 = 42 and the height 3 + 3 * 2 = 9.
        // Even the tallest prop ends below the arena floor at 12.
        const float a = 2 * kPi * float(k) / 18 + 0.3f * float(i);
        const float d = 30 + 6 * float((k * 7 + i * 3) % 5);
        const float h = 3 + float((k * 5 + i) % 4) * 2;
        // Lifted by half its height so that it stands on the ground at height 0.
        SceneObject* p = node(root, "Prop" + std::to_string(k), vec3(d * std::cos(a), h / 2, d * std::sin(a)));
        mesh(p, i == 0 ? MeshShape::Cone : (i == 1 ? MeshShape::Sphere : MeshShape::Cylinder), props[i],
             std::string("prop:") + names[i])
            ->size = vec3(i == 1 ? h * 0.6f : 1.5f, h, i == 1 ? h * 0.5f : 1.5f);
    }
    return root;
}

} // namespace content
