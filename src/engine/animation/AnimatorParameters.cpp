/*
 * Stores named values that keep the type they were first set with. The setters go through slot(),
 * which creates a missing entry and refuses a type change with a warning; the value getters go
 * through find(), which neither creates nor warns, and fall back to zero or false. Bools and
 * triggers share the field b and differ by type alone.
 */
#include "engine/animation/AnimatorParameters.h"

#include "engine/platform/Log.h"

namespace engine {
namespace {
const char* typeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}
} // namespace

AnimatorParameters::Value* AnimatorParameters::slot(std::string_view name, AnimatorParameterType type) {
    auto it = m_values.find(name);
    // Resetting an unknown trigger comes through here too, and so registers the name as an unset
    // trigger.
    if (it == m_values.end()) it = m_values.emplace(std::string(name), Value{type}).first;
    if (it->second.type != type) {
        Log::warning("Animator parameter '" + std::string(name) + "' is a " + typeName(it->second.type) +
                     ", not a " + typeName(type));
        return nullptr;
    }
    return &it->second;
}

const AnimatorParameters::Value* AnimatorParameters::find(std::string_view name, AnimatorParameterType type) const {
    auto it = m_values.find(name);
    // There is no conversion between types: an int parameter of 3 read as a float gives 0.
    return it != m_values.end() && it->second.type == type ? &it->second : nullptr;
}

void AnimatorParameters::setFloat(std::string_view name, float value) {
    if (Value* v = slot(name, AnimatorParameterType::Float)) v->f = value;
}

void AnimatorParameters::setInt(std::string_view name, int value) {
    if (Value* v = slot(name, AnimatorParameterType::Int)) v->i = value;
}

void AnimatorParameters::setBool(std::string_view name, bool value) {
    if (Value* v = slot(name, AnimatorParameterType::Bool)) v->b = value;
}

void AnimatorParameters::setTrigger(std::string_view name) {
    if (Value* v = slot(name, AnimatorParameterType::Trigger)) v->b = true;
}

void AnimatorParameters::resetTrigger(std::string_view name) {
    if (Value* v = slot(name, AnimatorParameterType::Trigger)) v->b = false;
}

float AnimatorParameters::getFloat(std::string_view name) const {
    const Value* v = find(name, AnimatorParameterType::Float);
    return v ? v->f : 0.0f;
}

int AnimatorParameters::getInt(std::string_view name) const {
    const Value* v = find(name, AnimatorParameterType::Int);
    return v ? v->i : 0;
}

bool AnimatorParameters::getBool(std::string_view name) const {
    if (const Value* v = find(name, AnimatorParameterType::Bool)) return v->b;
    // Reached when the name is unknown or not a bool, which lets a bool condition test a trigger.
    return isTriggerSet(name);
}

bool AnimatorParameters::isTriggerSet(std::string_view name) const {
    const Value* v = find(name, AnimatorParameterType::Trigger);
    return v && v->b;
}

// Tells an unknown parameter from one whose value is 0 or false, which the value getters cannot.
std::optional<AnimatorParameterType> AnimatorParameters::typeOf(std::string_view name) const {
    auto it = m_values.find(name);
    if (it == m_values.end()) return std::nullopt;
    return it->second.type;
}

} // namespace engine
