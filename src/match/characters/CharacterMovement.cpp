#include "match/characters/CharacterMovement.h"

#include "engine/physics/RigidBody.h"
#include "engine/time/Time.h"

namespace match {

using namespace engine;

void CharacterMovement::start() { InitCharacter(); }

void CharacterMovement::fixedUpdate() {
    if (AutoMove) MoveCharacter();
}

void CharacterMovement::MoveCharacter() {
    if (IsDead) return;
    // Earlier pushes have no lasting effect while driving; gravity has, off the floor.
    drive();
}

void CharacterMovement::RotateCharacter(vec3 dir) {
    if (IsDead) return;
    if (glm::dot(dir, dir) < 1e-10f || !AutoMove) return;
    const quat target = math::lookRotation(dir, math::kUp);
    transform().setRotation(math::slerp(transform().rotation(), target, Time::deltaTime() * RotationSpeed));
}

} // namespace match
