#pragma once
// The per-frame hooks a component class overrides; the frame loop calls each
// only on the components that have it.

#include <cstdint>
#include <type_traits>

namespace engine {

class Component;

enum ComponentHook : std::uint8_t {
    kFixedUpdateHook = 1,
    kUpdateHook = 2,
    kLateUpdateHook = 4,
    kAllFrameHooks = 7,
};

// Which of them T (or a base between it and Component) declares.
template <class T>
constexpr std::uint8_t frameHooksOf() {
    using Plain = void (Component::*)();
    std::uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), Plain>) hooks |= kFixedUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::update), Plain>) hooks |= kUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), Plain>) hooks |= kLateUpdateHook;
    return hooks;
}

} // namespace engine
