#pragma once
// A small looping animation for interface elements: rotation, scale and
// opacity swept back and forth between two values.

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/WeakRef.h"

namespace engine::ui {
class OpacityGroup;
}

namespace match {

class FlexibleUIAnimator : public engine::Component {
public:
    bool loop = true;
    float duration = 1;
    bool ignoreTimeScale = true;
    bool enableRotation = false;
    engine::vec3 rotationAmount{0, 0, 90};
    bool enableScaling = false;
    engine::vec3 scaleFrom{0.8f, 0.8f, 0.8f};
    engine::vec3 scaleTo{1, 1, 1};
    bool enableFade = false;
    float fadeFrom = 0;
    float fadeTo = 1;
    engine::WeakRef<engine::SceneObject> rectTransform;
    engine::WeakRef<engine::ui::OpacityGroup> canvasGroup;
    float timer = 0;

    void start() override;
    void update() override;
};

} // namespace match
