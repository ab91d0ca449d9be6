/*
 * Polls the stick and hands its direction to the CharacterMovement that start looked up.
 */
#include "match/characters/CharacterPlayer.h"

#include "engine/input/Joystick.h"
#include "match/characters/CharacterMovement.h"

namespace match {

void CharacterPlayer::start() { controller = getComponent<CharacterMovement>(); }

void CharacterPlayer::update() {
    CharacterMovement* c = controller.get();
    if (!c || c->IsDead) return;
    if (engine::Joystick* stick = engine::Joystick::find(kJoystickName)) {
        X = stick->horizontal();
        Y = stick->vertical();
    } else {
        // A zero vector makes RotateCharacter return early, so the top keeps its heading.
        X = Y = 0;
    }
    LookVector = engine::vec3(X, 0, Y);
    c->RotateCharacter(LookVector);
}

} // namespace match
