#pragma once
// The named, typed parameters of an animator. A parameter takes its type when
// first set; setting it as another type is refused with a warning. Reading an
// unknown parameter gives 0 / false. A trigger stays set until a transition
// that tests it fires, or until it is reset.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

class AnimatorParameters {
public:
    void setFloat(std::string_view name, float value);
    void setInt(std::string_view name, int value);
    void setBool(std::string_view name, bool value);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

    float getFloat(std::string_view name) const;
    int getInt(std::string_view name) const;
    // Also reads a trigger's state.
    bool getBool(std::string_view name) const;
    bool isTriggerSet(std::string_view name) const;

    std::optional<AnimatorParameterType> typeOf(std::string_view name) const;

private:
    struct Value {
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    // Null (after a warning) when `name` exists with another type.
    Value* slot(std::string_view name, AnimatorParameterType type);
    const Value* find(std::string_view name, AnimatorParameterType type) const;

    std::map<std::string, Value, std::less<>> m_values;
};

} // namespace engine
