#pragma once
// A loading scene's screen: after `DelayTime` it loads the game manager's
// next scene asynchronously behind a bar (or an icon) and holds its
// activation until the bar is full and the load is ready; then it fades out
// and lets the scene in.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/SceneLoadOperation.h"

namespace engine::ui {
class Image;
}

namespace shell {

enum class LoadingTypes : int { Bar = 0, Icon = 1 };

class PFM_LoadingScreen : public engine::Component {
public:
    float DelayTime = 3;
    LoadingTypes LoadingType = LoadingTypes::Bar;
    engine::WeakRef<engine::SceneObject> LoadingBar;
    engine::WeakRef<engine::ui::Image> LoadingBarFill;
    engine::WeakRef<engine::SceneObject> LoadingIcon;
    std::shared_ptr<engine::SceneLoadOperation> Async;
    bool LevelLoadComplete = false;

    void start() override;
    void update() override;

private:
    engine::Routine LoadRoutine();
    engine::Routine ActivationRoutine();
};

} // namespace shell
