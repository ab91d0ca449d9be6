/*
 * Turns a drag, measured from the point OnBeginDrag stored, into a character's heading.
 */
#include "match/characters/TouchController.h"

#include "match/characters/CharacterMovement.h"

namespace match {

using namespace engine;

void TouchController::SetPlayer(CharacterMovement* p, quat q) {
    player = p;
    rot = q;
}

void TouchController::OnBeginDrag(const ui::PointerEvent& e) {
    if (!player) return;
    initialPosition = e.position;
}

void TouchController::OnDrag(const ui::PointerEvent& e) {
    // Only direction survives normalising; a zero drag gives a zero vector, which RotateCharacter
    // ignores.
    vec2 v = math::normalizedOrZero((e.position - initialPosition) / dpi);
    vec3 dir = rot * vec3(v.x, 0, v.y);
    if (CharacterMovement* p = player.get()) p->RotateCharacter(dir);
}

} // namespace match
