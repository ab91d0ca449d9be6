/*
 * Rotation, vector and scalar helpers over GLM that take degrees and convert to radians inside.
 * Near-zero vectors are caught before normalising, because dividing by their length would give NaN
 * or noise. slerp and rotateTowards only choose a fraction and leave the blending to
 * slerpUnclamped.
 */
#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

namespace engine::math {

quat lookRotation(vec3 forward, vec3 up) {
    // Compares the squared length, so the cut-off is a length of 1e-6.
    if (glm::dot(forward, forward) < 1e-12f) return kIdentity;
    vec3 z = glm::normalize(forward);
    vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-12f) {
        // Forward parallel to up: any perpendicular up will do; keep it stable.
        vec3 alt = std::abs(z.y) < 0.9f ? kUp : kForward;
        x = glm::cross(alt, z);
    }
    x = glm::normalize(x);
    // z and x are perpendicular unit vectors, so y is one too and replaces the caller's up, which
    // need not be perpendicular to forward.
    vec3 y = glm::cross(z, x);
    glm::mat3 basis(x, y, z);
    return glm::normalize(glm::quat_cast(basis));
}

quat slerpUnclamped(const quat& a, const quat& b, float t) {
    quat end = b;
    float cosTheta = glm::dot(a, b);
    // q and -q are the same rotation; flipping the end when the dot is negative takes the shorter
    // way round.
    if (cosTheta < 0) {
        end = -b;
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations sin(theta) approaches zero and the division below breaks down, so
    // a normalised linear blend is used.
    if (cosTheta > 1.0f - 1e-6f) return glm::normalize(glm::mix(a, end, t));
    float theta = std::acos(std::clamp(cosTheta, -1.0f, 1.0f));
    float s = std::sin(theta);
    return glm::normalize((std::sin((1 - t) * theta) / s) * a + (std::sin(t * theta) / s) * end);
}

quat slerp(const quat& a, const quat& b, float t) { return slerpUnclamped(a, b, clamp01(t)); }

quat angleAxis(float degrees, vec3 axis) {
    if (glm::dot(axis, axis) < 1e-12f) return kIdentity;
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

quat euler(vec3 d) {
    return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

vec3 eulerAngles(const quat& qIn) {
    quat q = glm::normalize(qIn);
    // Inverse of q = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near a pitch of 90 degrees either way, yaw and roll turn about the same axis and cannot be
    // told apart, so roll is set to 0 and yaw takes the whole turn.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float rad) {
        float deg = glm::degrees(rad);
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        // -10 becomes 350, but a tiny negative such as -1e-6 rounds to exactly 360 when 360 is
        // added, and this brings it back to 0.
        if (deg >= 360.0f) deg -= 360.0f;
        return deg;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

float angle(const quat& a, const quat& b) {
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // The dot product is the cosine of half the angle, hence the doubling.
    return d > 1.0f - 1e-6f ? 0.0f : glm::degrees(2.0f * std::acos(d));
}

float angle(vec3 a, vec3 b) {
    float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)));
}

quat rotateTowards(const quat& from, const quat& to, float maxDegrees) {
    float total = angle(from, to);
    if (total == 0) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; with 20 to go, t is capped at 1 and the
    // result lands on the target.
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / total));
}

quat fromToRotation(vec3 from, vec3 to) {
    if (glm::dot(from, from) < 1e-12f || glm::dot(to, to) < 1e-12f) return kIdentity;
    return glm::rotation(glm::normalize(from), glm::normalize(to));
}

vec3 moveTowards(vec3 current, vec3 target, float maxDistance) {
    vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len == 0) return target;
    return current + d / len * maxDistance;
}

vec3 normalizedOrZero(vec3 v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : vec3(0);
}

vec2 normalizedOrZero(vec2 v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : vec2(0);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
bool approximately(float a, float b) {
    // The tolerance is 1e-6 up to magnitude 1 and grows with the values beyond that: about 0.001
    // at 1000.
    return std::abs(a - b) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

} // namespace engine::math
