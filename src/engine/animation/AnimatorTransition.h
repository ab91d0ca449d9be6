#pragma once
// A move from one animator state to another once all its conditions hold
// (and, with an exit time, once the state has played that far). Triggers
// tested by a transition are consumed when it fires.
//
//   idle.addTransition("Jump").whenTrigger("Jump");
//   run.addTransition("Idle").whenFloatLess("Speed", 0.1f);
//   hit.addTransition("Idle").withExitTime(1);   // when the clip has played once

#include <optional>
#include <string>
#include <vector>

#include "engine/animation/AnimatorParameters.h"

namespace engine {

struct AnimatorCondition {
    enum class Kind { BoolEquals, FloatGreater, FloatLess, IntEquals, IntGreater, IntLess, Trigger };
    Kind kind;
    std::string parameter;
    float threshold = 0; // float and int comparisons
    bool flag = true;    // BoolEquals

    bool holds(const AnimatorParameters& params) const;
};

struct AnimatorTransition {
    std::string to;
    std::vector<AnimatorCondition> conditions;
    // Normalised state time (1 = one pass of the clip) before which it cannot fire.
    std::optional<float> exitTime;
    // Any-state transitions only: whether it may fire while already in `to`.
    bool canTransitionToSelf = false;

    AnimatorTransition& whenBool(std::string parameter, bool value);
    AnimatorTransition& whenFloatGreater(std::string parameter, float threshold);
    AnimatorTransition& whenFloatLess(std::string parameter, float threshold);
    AnimatorTransition& whenIntEquals(std::string parameter, int value);
    AnimatorTransition& whenIntGreater(std::string parameter, int threshold);
    AnimatorTransition& whenIntLess(std::string parameter, int threshold);
    AnimatorTransition& whenTrigger(std::string parameter);
    AnimatorTransition& withExitTime(float normalizedTime);
    AnimatorTransition& allowTransitionToSelf(bool allow = true);

    // Conditions and exit time, at this normalised state time.
    bool ready(const AnimatorParameters& params, float normalizedTime) const;
    void consumeTriggers(AnimatorParameters& params) const;
};

} // namespace engine
