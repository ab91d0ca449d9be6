#pragma once
// Integer arithmetic that stops at the type's limits instead of wrapping
// (or, for signed types, being undefined): for counters and balances a
// player can drive to the edge, such as coins, levels and scores.

#include <limits>
#include <type_traits>

namespace engine {

template <class T>
    requires std::is_integral_v<T>
constexpr T saturatingAdd(T a, T b) {
    T r{};
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > T(0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <class T>
    requires std::is_integral_v<T>
constexpr T saturatingMul(T a, T b) {
    T r{};
    if (!__builtin_mul_overflow(a, b, &r)) return r;
    return (a < T(0)) != (b < T(0)) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

} // namespace engine
