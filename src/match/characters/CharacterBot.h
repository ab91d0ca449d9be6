#pragma once
// A computer-controlled top: wanders between the arena's waypoints, always
// driving forward; its collision component's probes swing it away from edges.

#include <vector>

#include "match/characters/CharacterBase.h"

namespace engine::ui {
class Text;
}

namespace match {

class CharacterBot : public CharacterBase {
public:
    engine::WeakRef<engine::ui::Text> NameObj;
    engine::WeakRef<engine::SceneObject> NameField;
    engine::WeakRef<engine::SceneObject> CameraObj;
    std::vector<engine::WeakRef<engine::SceneObject>> waypoints;
    int currentIndexWaypoint = 0;
    int previousPoint = 0;
    bool isRotation = false;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    // The name tag goes with the bot: the body of an eliminated top stays in the world.
    void onDestroy() override;

private:
    int drawGoal() const;
};

} // namespace match
