#pragma once
// The keys the game reads. Backends map their key codes onto these.

#include <cstddef>

namespace engine {

enum class Key {
    Up,
    Down,
    Left,
    Right,
    W,
    A,
    S,
    D,
    Escape,
    Space,
    Enter,
    Tab,
};

inline constexpr std::size_t kKeyCount = std::size_t(Key::Tab) + 1;

} // namespace engine
