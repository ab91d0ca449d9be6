#pragma once
// Vector and rotation helpers on GLM with the engine's conventions:
// +Y up, +Z forward, +X right; angles in degrees at the API; Euler angles
// apply Z, then X, then Y (roll, pitch, yaw).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

namespace math {

inline constexpr vec3 kForward{0, 0, 1};
inline constexpr vec3 kRight{1, 0, 0};
inline constexpr vec3 kUp{0, 1, 0};
inline const quat kIdentity{1, 0, 0, 0};

// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
// Returns identity for a zero forward; falls back to another up when the two are parallel.
quat lookRotation(vec3 forward, vec3 up = kUp);
// Shortest-path spherical interpolation; t is clamped to [0, 1].
quat slerp(const quat& a, const quat& b, float t);
quat slerpUnclamped(const quat& a, const quat& b, float t);
quat angleAxis(float degrees, vec3 axis);
quat euler(vec3 degrees);
vec3 eulerAngles(const quat& q); // each in [0, 360)
// Angle in degrees between two rotations.
float angle(const quat& a, const quat& b);
// Angle in degrees between two vectors.
float angle(vec3 a, vec3 b);
quat rotateTowards(const quat& from, const quat& to, float maxDegrees);
quat fromToRotation(vec3 from, vec3 to);
vec3 moveTowards(vec3 current, vec3 target, float maxDistance);
// Normalised copy; vectors of length 1e-5 or less become zero.
vec3 normalizedOrZero(vec3 v);
vec2 normalizedOrZero(vec2 v);
float clamp01(float v);
float lerp(float a, float b, float t);
float inverseLerp(float a, float b, float v);
bool approximately(float a, float b);

} // namespace math
} // namespace engine
