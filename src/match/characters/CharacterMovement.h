#pragma once
// The player's top: drives forward every physics step and turns smoothly
// towards the direction its input asks for.

#include "match/characters/CharacterBase.h"

namespace match {

class CharacterMovement : public CharacterBase {
public:
    void MoveCharacter();
    void RotateCharacter(engine::vec3 dir);

    void start() override;
    void fixedUpdate() override;
};

} // namespace match
