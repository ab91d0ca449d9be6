#include "content/components/Autopilot.h"

#include "content/Layers.h"
#include "content/Tuning.h"
#include "engine/input/Joystick.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Random.h"
#include "match/arena/ArenaScript.h"
#include "match/arena/EnvironmentManager.h"
#include "match/characters/CharacterBase.h"
#include "match/characters/CharacterPlayer.h"
#include "match/flow/CharacterManager.h"

namespace content {

using namespace engine;

// Null when there is no manager, no player object or a dead character; update() then leaves the
// stick's axes as they were.
SceneObject* Autopilot::player() const {
    match::CharacterManager* cm = match::CharacterManager::Instance();
    SceneObject* p = cm ? cm->player.get() : nullptr;
    if (!p) return nullptr;
    auto* base = p->getComponent<match::CharacterBase>();
    return base && !base->IsDead ? p : nullptr;
}

vec3 Autopilot::goal(SceneObject& p) {
    match::EnvironmentManager* env = match::EnvironmentManager::instance();
    match::ArenaScript* arena = env ? env->activeArena() : nullptr;
    if (!arena || arena->waypoints.empty()) return vec3(0, p.transform().position().y, 0);
    const int count = int(arena->waypoints.size());
    // The clamp keeps an index drawn in an arena with more waypoints within range after the active
    // arena changes.
    auto at = [&](int i) { return arena->waypoints[std::size_t(std::clamp(i, 0, count - 1))]->transform().position(); };
    if (m_goal < 0 || glm::distance(at(m_goal), p.transform().position()) <= reachDistance) {
        m_goal = Random::range(0, std::max(1, count - 1));
    }
    return at(m_goal);
}

void Autopilot::update() {
    Joystick* stick = Joystick::find(match::kJoystickName);
    SceneObject* p = player();
    if (!stick || !p) return;
    const Transform& t = p->transform();
    const vec3 here = t.position();
    // The rim markers stand on the floor; the top's origin is its tip, on the floor too.
    const vec3 probeOrigin = here + vec3(0, tuning::kTopHeight * 0.5f, 0);
    vec3 dir = goal(*p) - here;

    // Probes as a bot has them: ahead and to either side, against the rim markers.
    const LayerMask edges = LayerMask::layer(kEdgeLayer);
    // One blocked probe decides; the others need not be cast.
    bool blocked = false;
    for (float yaw : {0.0f, 40.0f, -40.0f}) {
        const vec3 ray = math::angleAxis(yaw, math::kUp) * t.forward();
        RaycastHit hit;
        blocked = Physics::raycast(probeOrigin, ray, probeDistance, edges, hit, false, p);
        if (blocked) break;
    }
    if (blocked) {
        dir = vec3(-here.x, 0, -here.z); // back towards the middle of the arena
        m_goal = -1;
    }
    dir.y = 0;
    const vec3 n = math::normalizedOrZero(dir);
    stick->setAxes(n.x, n.z);
}

} // namespace content
