#pragma once
// One animated property of one object in a clip: keyframes over clip time.
// The object is named by a path relative to the animator's object
// ("" = that object, "Child/Grand" = a descendant).

#include <string>
#include <vector>

#include "engine/core/MathUtil.h"

namespace engine {

enum class AnimatedProperty {
    Opacity,       // ui::OpacityGroup alpha, in value.x
    LocalScale,
    LocalPosition,
    Active,        // the object's own active flag: value.x >= 0.5 is active
};

struct Keyframe {
    float time;
    vec3 value;
};

class AnimationTrack {
public:
    AnimationTrack(std::string path, AnimatedProperty property) : m_path(std::move(path)), m_property(property) {}

    const std::string& path() const { return m_path; }
    AnimatedProperty property() const { return m_property; }
    const std::vector<Keyframe>& keys() const { return m_keys; }

    // Keeps the keys in time order; a key at an existing time replaces it.
    void addKey(float time, vec3 value);
    // Linear between keys and held before the first and after the last;
    // Active steps instead (each key holds until the next).
    vec3 sample(float time) const;
    float endTime() const { return m_keys.empty() ? 0.0f : m_keys.back().time; }

private:
    std::string m_path;
    AnimatedProperty m_property;
    std::vector<Keyframe> m_keys;
};

} // namespace engine
