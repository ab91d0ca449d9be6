/*
 * Turns raw key and pointer changes into per-frame state. Setters update the held state at once
 * and note edges as pending; poll() runs the sources and then latches the pending edges into the
 * flags that the pressed and released queries read.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/platform/Log.h"

namespace engine {

Input::Input() = default;
Input::~Input() = default;

Input& Input::get() { return Engine::get().service<Input>(); }

Input* Input::find() {
    Engine* e = Engine::tryGet();
    return e ? e->findService<Input>() : nullptr;
}

// An out-of-range key reads as not held, so it never indexes past the array.
bool Input::keyDown(Key k) {
    const Input* in = find();
    return in && std::size_t(k) < kKeyCount && in->key(k).held;
}

bool Input::keyPressed(Key k) {
    const Input* in = find();
    return in && std::size_t(k) < kKeyCount && in->key(k).pressed;
}

bool Input::keyReleased(Key k) {
    const Input* in = find();
    return in && std::size_t(k) < kKeyCount && in->key(k).released;
}

vec2 Input::pointerPosition() {
    const Input* in = find();
    return in ? in->m_pointerPosition : vec2(0);
}

bool Input::pointerDown() {
    const Input* in = find();
    return in && in->m_pointer.held;
}

bool Input::pointerPressed() {
    const Input* in = find();
    return in && in->m_pointer.pressed;
}

bool Input::pointerReleased() {
    const Input* in = find();
    return in && in->m_pointer.released;
}

// Repeating the current state adds no edge. A press and release between two latches leave both
// flags pending, so a quick tap still reports both though held is false again.
void Input::Button::set(bool down) {
    if (down == held) return;
    held = down;
    (down ? pendingPress : pendingRelease) = true;
}

// Overwriting the visible flags also ends the previous frame's edges.
void Input::Button::latch() {
    pressed = pendingPress;
    released = pendingRelease;
    pendingPress = pendingRelease = false;
}

void Input::setKey(Key k, bool down) {
    if (std::size_t(k) < kKeyCount) m_keys[std::size_t(k)].set(down);
}

void Input::setPointer(vec2 position, bool down) {
    // A non-finite position keeps the last good one, while the button change below still applies.
    if (std::isfinite(position.x) && std::isfinite(position.y)) m_pointerPosition = position;
    m_pointer.set(down);
}

// Goes through set(), so whatever was held gets a release edge at the next latch.
void Input::releaseAll() {
    for (Button& b : m_keys) b.set(false);
    m_pointer.set(false);
}

void Input::addSource(std::shared_ptr<InputSource> source) {
    if (!source || std::find(m_sources.begin(), m_sources.end(), source) != m_sources.end()) return;
    m_sources.push_back(source);
    source->attached();
}

void Input::removeSource(const InputSource* source) {
    std::erase_if(m_sources, [&](const auto& s) { return s.get() == source; });
}

void Input::poll() {
    // Copied: a source may add or remove sources.
    const std::vector<std::shared_ptr<InputSource>> sources = m_sources;
    for (const auto& s : sources) {
        // Caught per source, so one that throws stops neither the remaining sources nor the
        // latching below.
        try {
            s->poll(*this);
        } catch (const std::exception& ex) {
            Log::error(std::string("Exception in an input source: ") + ex.what());
        } catch (...) {
            Log::error("Exception in an input source: unknown exception");
        }
    }
    // Latched after every source has run, so their changes show in this same frame.
    for (Button& b : m_keys) b.latch();
    m_pointer.latch();
}

} // namespace engine
