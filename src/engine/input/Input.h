#pragma once
// Keyboard and pointer state for game code, fed by input sources. Edges
// (pressed / released) last exactly one frame: the frame whose platform step
// first sees them. Queries are static and read the running engine's service;
// with no engine they read as "nothing pressed".

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/input/InputSource.h"
#include "engine/input/Key.h"

namespace engine {

class Input final : public EngineSystem {
public:
    Input();
    ~Input() override;

    static Input& get();
    static Input* find();

    // Held now.
    static bool keyDown(Key key);
    // Went down / up this frame.
    static bool keyPressed(Key key);
    static bool keyReleased(Key key);
    // Screen pixels, origin at the bottom-left.
    static vec2 pointerPosition();
    static bool pointerDown();
    static bool pointerPressed();
    static bool pointerReleased();

    // Feeding. Outside a source's poll, changes are seen from the next frame.
    void setKey(Key key, bool down);
    void setPointer(vec2 position, bool down);
    // Lifts every key and the pointer (focus lost, scene change).
    void releaseAll();

    void addSource(std::shared_ptr<InputSource> source);
    void removeSource(const InputSource* source);

    void poll() override;

private:
    struct Button {
        bool held = false;
        bool pendingPress = false;
        bool pendingRelease = false;
        bool pressed = false;
        bool released = false;
        void set(bool down);
        void latch();
    };
    const Button& key(Key k) const { return m_keys[std::size_t(k)]; }

    std::array<Button, kKeyCount> m_keys{};
    Button m_pointer;
    vec2 m_pointerPosition{0};
    std::vector<std::shared_ptr<InputSource>> m_sources;
};

} // namespace engine
