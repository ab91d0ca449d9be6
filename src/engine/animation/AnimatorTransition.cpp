/*
 * Builds and evaluates the rules for leaving a state. The builder calls append conditions and
 * return the transition for chaining; ready() requires the exit time and every condition to pass,
 * and reads the parameters without changing them. Clearing triggers is a separate step,
 * consumeTriggers(), which the animator takes once it has found the target state.
 */
#include "engine/animation/AnimatorTransition.h"

#include <cmath>

namespace engine {

bool AnimatorCondition::holds(const AnimatorParameters& p) const {
    switch (kind) {
    // An unset parameter reads as false or 0, so a test for false, or for a float below 0.1, holds
    // before the first set.
    case Kind::BoolEquals: return p.getBool(parameter) == flag;
    case Kind::FloatGreater: return p.getFloat(parameter) > threshold;
    case Kind::FloatLess: return p.getFloat(parameter) < threshold;
    // Ints are compared as floats, which is exact up to 16,777,216 in magnitude.
    case Kind::IntEquals: return float(p.getInt(parameter)) == threshold;
    case Kind::IntGreater: return float(p.getInt(parameter)) > threshold;
    case Kind::IntLess: return float(p.getInt(parameter)) < threshold;
    case Kind::Trigger: return p.isTriggerSet(parameter);
    }
    return false;
}

AnimatorTransition& AnimatorTransition::whenBool(std::string parameter, bool value) {
    conditions.push_back({AnimatorCondition::Kind::BoolEquals, std::move(parameter), 0, value});
    return *this;
}

AnimatorTransition& AnimatorTransition::whenFloatGreater(std::string parameter, float threshold) {
    conditions.push_back({AnimatorCondition::Kind::FloatGreater, std::move(parameter), threshold});
    return *this;
}

AnimatorTransition& AnimatorTransition::whenFloatLess(std::string parameter, float threshold) {
    conditions.push_back({AnimatorCondition::Kind::FloatLess, std::move(parameter), threshold});
    return *this;
}

AnimatorTransition& AnimatorTransition::whenIntEquals(std::string parameter, int value) {
    conditions.push_back({AnimatorCondition::Kind::IntEquals, std::move(parameter), float(value)});
    return *this;
}

AnimatorTransition& AnimatorTransition::whenIntGreater(std::string parameter, int threshold) {
    conditions.push_back({AnimatorCondition::Kind::IntGreater, std::move(parameter), float(threshold)});
    return *this;
}

AnimatorTransition& AnimatorTransition::whenIntLess(std::string parameter, int threshold) {
    conditions.push_back({AnimatorCondition::Kind::IntLess, std::move(parameter), float(threshold)});
    return *this;
}

AnimatorTransition& AnimatorTransition::whenTrigger(std::string parameter) {
    conditions.push_back({AnimatorCondition::Kind::Trigger, std::move(parameter)});
    return *this;
}

AnimatorTransition& AnimatorTransition::withExitTime(float normalizedTime) {
    // A non-finite time becomes 1, one full pass. On a 2 s clip, 0.75 lets the transition fire
    // from 1.5 s on, in later loops too.
    exitTime = std::isfinite(normalizedTime) ? normalizedTime : 1.0f;
    return *this;
}

AnimatorTransition& AnimatorTransition::allowTransitionToSelf(bool allow) {
    canTransitionToSelf = allow;
    return *this;
}

bool AnimatorTransition::ready(const AnimatorParameters& params, float normalizedTime) const {
    if (exitTime && normalizedTime < *exitTime) return false;
    for (const AnimatorCondition& c : conditions) {
        if (!c.holds(params)) return false;
    }
    // With no conditions and no exit time, this is reached at once.
    return true;
}

void AnimatorTransition::consumeTriggers(AnimatorParameters& params) const {
    for (const AnimatorCondition& c : conditions) {
        // A trigger tested through whenBool() is not reset here and stays set.
        if (c.kind == AnimatorCondition::Kind::Trigger) params.resetTrigger(c.parameter);
    }
}

} // namespace engine
