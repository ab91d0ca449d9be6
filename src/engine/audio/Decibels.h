#pragma once
// Volume conversions. -80 dB is the floor and counts as silence, so a
// settings slider at 0 maps to -80 dB and back to exactly 0.

#include <cmath>

namespace engine {

inline constexpr float kMinDecibels = -80.0f;
inline constexpr float kMaxDecibels = 20.0f;

inline float decibelsToLinear(float db) {
    if (!(db > kMinDecibels)) return 0.0f;
    return std::pow(10.0f, std::fmin(db, kMaxDecibels) / 20.0f);
}

inline float linearToDecibels(float gain) {
    if (!(gain > 1e-4f)) return kMinDecibels;
    return std::fmin(20.0f * std::log10(gain), kMaxDecibels);
}

} // namespace engine
