#pragma once
// Tunables of the arena match, chosen by seeded simulation runs.

namespace content::tuning {

inline constexpr float kFloorHeight = 12.0f; // the hazard moves at this height, so the floors sit there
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

} // namespace content::tuning
