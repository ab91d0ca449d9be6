/*
 * Sweeps the enabled properties of an interface element between their two values, all from one
 * shared timer. start applies the opening scale and opacity; update turns the elapsed time into a
 * progress from 0 to 1 and blends each property with it.
 */
#include "match/ui/FlexibleUIAnimator.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/OpacityGroup.h"

namespace match {

using namespace engine;

void FlexibleUIAnimator::start() {
    rectTransform = &object();
    if (enableFade) {
        // Reuses an opacity group already on the object and adds one only when there is none.
        ui::OpacityGroup* g = getComponent<ui::OpacityGroup>();
        if (!g) g = object().addComponent<ui::OpacityGroup>();
        canvasGroup = g;
        g->setAlpha(fadeFrom);
    }
    if (enableScaling) transform().setLocalScale(scaleFrom);
}

void FlexibleUIAnimator::update() {
    const float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    timer += dt;
    // Ping-pong with period 2: 0 -> 1 over one duration, back to 0 over the next.
    const float d = duration > 0 ? duration : 1e-6f;
    float phase = std::fmod(timer / d, 2.0f);
    // With a duration of 2 and a timer of 3, phase is 1.5 and p is 0.5 on the way back.
    const float p = math::clamp01(phase <= 1 ? phase : 2 - phase);

    if (enableRotation) transform().setLocalRotation(math::euler(p * rotationAmount));
    if (enableScaling) transform().setLocalScale(scaleFrom + p * (scaleTo - scaleFrom));
    if (enableFade) {
        if (ui::OpacityGroup* g = canvasGroup.get()) g->setAlpha(fadeFrom + p * (fadeTo - fadeFrom));
    }
    // Without looping, the component switches itself off once the timer has passed one duration.
    if (!loop && timer > duration) setEnabled(false);
}

} // namespace match
