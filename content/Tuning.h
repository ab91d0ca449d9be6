#pragma once
// Tunables of the arena match, chosen by seeded simulation runs.

namespace content::tuning {

// The hazard moves at this height, so the floors' surfaces sit there. A top's
// origin is its tip, on the floor: the blast's centre, which is on the floor
// too, then throws standing tops outward, not up, whatever their size.
inline constexpr float kFloorHeight = 12.0f;
inline constexpr float kTopRadius = 0.5f;
inline constexpr float kTopHeight = 0.8f;
inline constexpr float kTopMass = 1.0f;
inline constexpr float kTopDrag = 1.2f;

inline constexpr float kPlayerMoveSpeed = 7.0f;
inline constexpr float kPlayerRotationSpeed = 5.0f;
inline constexpr float kBotMoveSpeed = 5.5f;
inline constexpr float kBotRotationSpeed = 5.0f;
inline constexpr float kPushBackForce = 10.0f;

inline constexpr float kProbeDistance = 5.0f;
inline constexpr float kProbeSideAngle = 40.0f; // degrees off the heading
inline constexpr float kAvoidTurnSeconds = 0.9f;

inline constexpr float kBlastRadius = 3.5f;
inline constexpr int kBotCount = 9; // shown in the lobby's join lines

// A top is out once its tip is this far past the rim: it no longer stands on
// the floor, and it is going down. The exit volumes begin this far past the
// rim plus a top's radius.
inline constexpr float kExitOverhang = 0.35f;
// The exit volumes reach this high above the floor, beyond any throw.
inline constexpr float kExitCeiling = 200.0f;
// A fallen top is taken out of play once it has dropped under the scenery's
// ground, out of sight (the ground lies kFloorHeight below the floors).
inline constexpr float kFallenBodyHideHeight = -6.0f;

} // namespace content::tuning
