#pragma once
// Reads the on-screen joystick every frame and turns the player's top
// towards the stick's direction in world axes.

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/WeakRef.h"

namespace match {

class CharacterMovement;

inline constexpr const char* kJoystickName = "Joystick";

class CharacterPlayer : public engine::Component {
public:
    float X = 0;
    float Y = 0;
    engine::vec3 LookVector{0};
    engine::WeakRef<CharacterMovement> controller;

    void start() override;
    void update() override;
};

} // namespace match
