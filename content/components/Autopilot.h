#pragma once
// Steers the player's top through the on-screen joystick the way a bot
// steers itself: it wanders between the arena's waypoints and swings away
// from the rim. Used by simulations and the desktop's demo mode.

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/WeakRef.h"

namespace content {

class Autopilot : public engine::Component {
public:
    float probeDistance = 5;
    float reachDistance = 1.5f;

    void update() override;

private:
    engine::SceneObject* player() const;
    engine::vec3 goal(engine::SceneObject& player);

    int m_goal = -1;
};

} // namespace content
