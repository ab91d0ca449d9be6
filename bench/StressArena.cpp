/*
 * Turns the ordinary gameplay scene into one with a square arena sized for a given number of tops,
 * then fills it with bots. The half side from stressArenaHalfSide drives the floor, waypoints, rim
 * and out-of-bounds triggers as well as the bot grid, so building and spawning must be given the
 * same tops value. The scene is built first, with the new arena as the environment's sole choice;
 * the bots are spawned separately and need a live CharacterManager with an AI prefab.
 */
#include "StressArena.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Layers.h"
#include "content/Tuning.h"
#include "content/scenes/GamePlayScene.h"
#include "engine/core/Objects.h"
#include "engine/platform/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "match/arena/ArenaScript.h"
#include "match/arena/EnvironmentManager.h"
#include "match/characters/CharacterTypes.h"
#include "match/flow/CharacterManager.h"

namespace bench {

using namespace engine;

namespace {

// Floor area per top in the real arenas (the bowl: radius 14 for ten tops).
constexpr float kAreaPerTop = 3.14159265f * 14 * 14 / 10;
// The least distance between neighbouring waypoints once the arena is wide enough for more than
// two a side.
constexpr float kWaypointSpacing = 8;
// The greatest length of one rim piece; the real length is shortened so that whole pieces fill a
// side.
constexpr float kEdgeSegment = 4;
const float kFloorY = content::tuning::kFloorHeight;
// A top's origin is its tip.
const float kTopY = content::tuning::kFloorHeight + 0.02f;

// The position is relative to the parent.
SceneObject* node(SceneObject* parent, const std::string& name, vec3 pos = vec3(0)) {
    SceneObject* o = createObject(name, parent);
    o->transform().setLocalPosition(pos);
    return o;
}

// Turns the box so its depth, the third size, runs along facing, and tags it as out of bounds.
SceneObject* trigger(SceneObject* parent, const std::string& name, vec3 pos, vec3 size, vec3 facing) {
    SceneObject* x = node(parent, name, pos);
    x->transform().setRotation(math::lookRotation(facing));
    x->setTag(match::kOutTag);
    x->addComponent<BoxCollider>(size)->setIsTrigger(true);
    return x;
}

SceneObject* buildArena(SceneObject* parent, int tops) {
    const float half = stressArenaHalfSide(tops);
    SceneObject* arena = node(parent, "Arena Stress");
    arena->addComponent<match::ArenaScript>();
    // The player's spawn point; the bots come from spawnStressBots.
    node(node(arena, "SpawnPoints"), "Spawn0", vec3(0, kTopY, 0));
    SceneObject* wps = node(arena, "Waypoints");
    // At least 2, because the positions below divide by perSide - 1. For 100 tops half is about
    // 39.2, the span 72.5, and 72.5 / 8 gives 9 + 1 = 10 a side, about 8.05 apart.
    const int perSide = std::max(2, int((2 * half - 6) / kWaypointSpacing) + 1);
    for (int i = 0; i < perSide * perSide; ++i) {
        // The grid runs from 3 units inside one edge to 3 units inside the other.
        const float x = -half + 3 + float(i % perSide) * (2 * half - 6) / float(perSide - 1);
        const float z = -half + 3 + float(i / perSide) * (2 * half - 6) / float(perSide - 1);
        node(wps, "Waypoint" + std::to_string(i), vec3(x, kFloorY, z));
    }

    // The box is 1 thick, so lowering its centre by half puts the surface at kFloorY.
    SceneObject* floor = node(arena, "Floor", vec3(0, kFloorY - 0.5f, 0));
    floor->setLayer(content::kArenaLayer);
    floor->addComponent<BoxCollider>(vec3(2 * half, 1, 2 * half));
    auto* mesh = floor->addComponent<MeshRenderer>();
    mesh->shape = MeshShape::Cube;
    mesh->size = vec3(2 * half, 1, 2 * half);

    SceneObject* edges = node(arena, "Edges");
    SceneObject* exits = node(arena, "Exits");
    // The outward direction of each side.
    const vec3 sides[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    // For 100 tops a side is about 78.5 long: 20 pieces of about 3.92.
    const int segments = std::max(1, int(std::ceil(2 * half / kEdgeSegment)));
    const float segment = 2 * half / float(segments);
    for (int s = 0; s < 4; ++s) {
        const vec3 n = sides[s];
        // The outward direction turned by a quarter about Y, so it runs along the side: (0, 0, 1)
        // gives (1, 0, 0).
        const vec3 along(n.z, 0, -n.x);
        for (int k = 0; k < segments; ++k) {
            const vec3 at = n * (half + 0.4f) + along * (-half + segment * (float(k) + 0.5f)) + vec3(0, kFloorY + 1, 0);
            SceneObject* e = node(edges, "Edge" + std::to_string(s) + "_" + std::to_string(k), at);
            e->transform().setRotation(math::lookRotation(n));
            e->setLayer(content::kEdgeLayer);
            // Each piece is 0.4 longer than its share of the side, so neighbours overlap and no
            // probe ray slips between them.
            e->addComponent<BoxCollider>(vec3(segment + 0.4f, 2, 0.3f))->setProbeOnly(true);
        }
        // As on the square deck: everything past the rim, by a top's radius and
        // overhang, from far below to far above.
        const float inner = half + content::tuning::kTopRadius + content::tuning::kExitOverhang, reach = 3000;
        const float farBottom = kFloorY - 60, farTop = kFloorY + content::tuning::kExitCeiling;
        // The centre lies half the reach beyond inner, so the near face is exactly at inner. The
        // width covers the corners, where neighbouring sides overlap.
        trigger(exits, "OutFar" + std::to_string(s), n * (inner + reach / 2) + vec3(0, (farTop + farBottom) / 2, 0),
                vec3(2 * (inner + reach), farTop - farBottom, reach), n);
    }
    // Catches tops that drop below the floor inside the far triggers; it spans 9 to 11 units under
    // the surface.
    SceneObject* below = node(exits, "OutBelow", vec3(0, kFloorY - 10, 0));
    below->setTag(match::kOutTag);
    below->addComponent<BoxCollider>(vec3(2 * half + 200, 2, 2 * half + 200))->setIsTrigger(true);
    return arena;
}

// Looks at root objects only and returns the first match, or null.
SceneObject* rootNamed(Scene& scene, const char* name) {
    for (const auto& r : scene.rootObjects()) {
        if (r->name() == name) return r.get();
    }
    return nullptr;
}

} // namespace

// The area grows in step with the tops, so the density stays that of the real arenas: 10 tops give
// a half side of about 12.4, 100 about 39.2.
float stressArenaHalfSide(int tops) { return std::sqrt(kAreaPerTop * float(tops)) / 2; }

void buildStressGamePlayScene(Scene& scene, int tops) {
    content::buildGamePlayScene(scene);
    // Still under construction: the environment wakes (and picks its arena) only once this returns.
    SceneObject* env = rootNamed(scene, "Environment");
    auto* manager = env ? env->getComponent<match::EnvironmentManager>() : nullptr;
    Transform* arenas = env ? env->transform().find("Arenas") : nullptr;
    // On this path the scene keeps its ordinary arenas, and only the log tells.
    if (!manager || !arenas) {
        Log::error("The gameplay scene has no environment to put the stress arena in");
        return;
    }
    // The ordinary arenas stay in the scene but inactive, so their colliders don't mix with the
    // stress arena's.
    for (auto& model : manager->arenaModels) {
        if (SceneObject* o = model.get()) o->setActive(false);
    }
    manager->arenaModels = {buildArena(&arenas->object(), tops)};
}

void spawnStressBots(int count, int tops) {
    match::CharacterManager* cm = match::CharacterManager::Instance();
    if (!cm || !cm->AIPrefab) return;
    const float half = stressArenaHalfSide(tops);
    // One cell more than the bots need, since the middle one may be lost to the player. With 8
    // bots the side is 3: nine cells, the centre skipped, eight filled.
    const int side = int(std::ceil(std::sqrt(float(count + 1))));
    const float spacing = (2 * half - 2) / float(side);
    int spawned = 0;
    for (int cell = 0; cell < side * side && spawned < count; ++cell) {
        const vec3 at(-half + 1 + spacing * (float(cell % side) + 0.5f), kTopY,
                      -half + 1 + spacing * (float(cell / side) + 0.5f));
        // This also keeps the facing below from being computed from a zero vector.
        if (glm::length(vec3(at.x, 0, at.z)) < 1.5f) continue; // the player's place
        SceneObject* bot = instantiate(*cm->AIPrefab);
        if (!bot) return;
        // Facing the centre, as the lobby's spawn points do.
        bot->transform().setPositionAndRotation(at, math::lookRotation(vec3(-at.x, 0, -at.z)));
        // Activated after the pose is set, so whatever starts on activation finds the bot in its
        // place.
        bot->setActive(true);
        // Counts bots, not cells, so a skipped cell leaves no gap in the names.
        bot->setName("BOT" + std::to_string(++spawned));
    }
}

} // namespace bench
