#pragma once
// A keyframed clip: tracks of object properties, a length, looping, and
// events that call a named operation at a clip time. Built in code by scene
// and template builders:
//
//   AnimationClip show("Show", 0.5f);
//   show.scaleKey("", 0, vec3(0)).scaleKey("", 0.5f, vec3(1)).opacityKey("Label", 0.2f, 1).event(0.5f, "Shown");

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationTrack.h"

namespace engine {

struct AnimationEvent {
    float time;
    std::string operation; // bound on the animator (Animator::bindEvent)
};

class AnimationClip {
public:
    AnimationClip() = default;
    // A length of 0 means "up to the last key or event".
    AnimationClip(std::string name, float length, bool loop = false);

    const std::string& name() const { return m_name; }
    float length() const;
    bool loop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }

    AnimationClip& key(std::string_view path, AnimatedProperty property, float time, vec3 value);
    AnimationClip& opacityKey(std::string_view path, float time, float alpha);
    AnimationClip& scaleKey(std::string_view path, float time, vec3 scale);
    AnimationClip& positionKey(std::string_view path, float time, vec3 localPosition);
    AnimationClip& activeKey(std::string_view path, float time, bool active);
    AnimationClip& event(float time, std::string operation);

    const std::vector<AnimationTrack>& tracks() const { return m_tracks; }
    // In time order.
    const std::vector<AnimationEvent>& events() const { return m_events; }

private:
    std::string m_name;
    float m_length = 0;
    bool m_loop = false;
    std::vector<AnimationTrack> m_tracks;
    std::vector<AnimationEvent> m_events;
};

} // namespace engine
