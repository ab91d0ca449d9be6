#pragma once
// Something that feeds input: the desktop backend (keys, pointer, gamepads),
// or a scripted source headless. Sources run at the start of Input's poll, so
// what they feed is seen by the same frame.

namespace engine {

class Input;

class InputSource {
public:
    virtual ~InputSource() = default;
    // When added to Input.
    virtual void attached() {}
    // Once a frame in the platform step.
    virtual void poll(Input& input) = 0;
};

} // namespace engine
