/*
 * Steers a bot from waypoint to waypoint by turning it a little each physics step and then driving
 * it along its facing. start copies the active arena's waypoints once, so the arena must have
 * collected them by then. CharacterCollision shares control through isRotation: its probes turn
 * steering on when the way is clear and off when they start an avoidance turn. Driving goes on in
 * both cases.
 */
#include "match/characters/CharacterBot.h"

#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "match/arena/ArenaScript.h"
#include "match/arena/EnvironmentManager.h"

namespace match {

using namespace engine;

int CharacterBot::drawGoal() const {
    // The last waypoint is never a goal: draws are from 0 to count - 2.
    return Random::range(0, int(waypoints.size()) - 1);
}

void CharacterBot::start() {
    InitCharacter();
    waypoints.clear();
    if (EnvironmentManager* env = EnvironmentManager::instance()) {
        if (ArenaScript* arena = env->activeArena()) waypoints = arena->waypoints;
    }
    if (waypoints.empty()) Log::warning("Bot '" + object().name() + "' found no waypoints in the active arena");
    currentIndexWaypoint = drawGoal();
    if (SceneObject* cam = findWithTag("MainCamera")) CameraObj = cam;
    if (ui::Text* name = NameObj.get()) name->setText(object().name());
}

void CharacterBot::update() {
    // The tag faces the camera for a window only: headless nothing looks at it.
    if (!AutoMove || IsDead || !Engine::get().drawsFrames()) return;
    SceneObject* tag = NameField.get();
    SceneObject* cam = CameraObj.get();
    if (tag && cam) tag->transform().lookAt(cam->transform().position());
}

void CharacterBot::fixedUpdate() {
    if (!AutoMove || IsDead) return;
    if (isRotation && !waypoints.empty()) {
        const int count = int(waypoints.size());
        // An index outside the list falls back to the first waypoint before it is used.
        if (currentIndexWaypoint < 0 || currentIndexWaypoint >= count) currentIndexWaypoint = 0;
        SceneObject* goal = waypoints[std::size_t(currentIndexWaypoint)].get();
        if (goal) {
            // Within 1 unit the goal counts as reached.
            if (glm::distance(goal->transform().position(), transform().position()) <= 1.0f) {
                int next = drawGoal();
                // Redrawn only once, so a repeat becomes rarer but remains possible, and the
                // loop-free draw also copes with a single possible goal.
                if (next == previousPoint) next = drawGoal();
                currentIndexWaypoint = next;
                previousPoint = next;
                goal = waypoints[std::size_t(std::clamp(next, 0, count - 1))].get();
            }
        }
        if (goal) {
            const vec3 dir = math::normalizedOrZero(goal->transform().position() - transform().position());
            const quat target = math::lookRotation(dir, math::kUp);
            // Covers a share of the remaining angle, not a fixed angle: a 0.02 s step at speed 5
            // closes a tenth of it.
            transform().setRotation(math::slerp(transform().rotation(), target, Time::deltaTime() * RotationSpeed));
        }
    }
    drive();
}

void CharacterBot::onDestroy() {
    if (SceneObject* tag = NameField.get()) tag->setActive(false);
}

} // namespace match
