#pragma once
// One state of an animator: the clip it plays, its speed, its outgoing
// transitions and optional enter/exit hooks.

#include <deque>
#include <functional>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorTransition.h"

namespace engine {

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1;
    // When set, the speed is multiplied by this float parameter.
    std::string speedParameter;
    std::function<void()> onEnter;
    std::function<void()> onExit;
    // Checked in order; the first ready one fires. A deque keeps references
    // returned by addTransition valid as more are added.
    std::deque<AnimatorTransition> transitions;

    AnimatorTransition& addTransition(std::string to) {
        AnimatorTransition& t = transitions.emplace_back();
        t.to = std::move(to);
        return t;
    }
};

} // namespace engine
