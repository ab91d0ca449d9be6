#pragma once
// Physics layers of this game, registered once at start.

namespace content {

inline constexpr int kCharacterLayer = 8; // the tops
inline constexpr int kArenaLayer = 9;     // floors and solid props
inline constexpr int kEdgeLayer = 10;     // probe-only rim markers that bots steer away from
inline constexpr int kHazardLayer = 11;   // the blast sphere

void registerLayers();

} // namespace content
