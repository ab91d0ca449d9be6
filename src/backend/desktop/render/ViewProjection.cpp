/*
 * Turns a camera pose and lens settings into matrices, whose product worldToScreen() then uses to
 * place world points on the screen.
 */
#include "backend/desktop/render/ViewProjection.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace backend::desktop {

using engine::vec2;
using engine::vec3;
using engine::vec4;

ViewProjection makeViewProjection(vec3 position, engine::quat rotation, float fovDegrees, float aspect, float nearClip,
                                  float farClip) {
    ViewProjection vp;
    const engine::quat q = glm::normalize(rotation);
    vp.eye = position;
    vp.right = q * vec3(1, 0, 0);
    vp.up = q * vec3(0, 1, 0);
    vp.forward = q * vec3(0, 0, 1);
    // The inverse of the camera's pose keeps any roll from the shake.
    const glm::mat4 pose = glm::translate(glm::mat4(1), position) * glm::mat4_cast(q);
    vp.view = glm::inverse(pose);
    // Finiteness is tested first because std::clamp would pass a NaN straight through.
    const float fov = glm::radians(std::clamp(std::isfinite(fovDegrees) ? fovDegrees : 60.0f, 1.0f, 179.0f));
    const float a = aspect > 0 && std::isfinite(aspect) ? aspect : 16.0f / 9.0f;
    const float n = nearClip > 0 ? nearClip : 0.1f;
    // The projection divides by f - n, so a far plane at or before the near one is moved to n +
    // 1000.
    const float f = farClip > n ? farClip : n + 1000.0f;
    vp.projection = glm::perspectiveLH_NO(fov, a, n, f);
    vp.viewProjection = vp.projection * vp.view;
    return vp;
}

std::optional<vec2> worldToScreen(const glm::mat4& viewProjection, vec3 world, vec2 screenSize) {
    const vec4 clip = viewProjection * vec4(world, 1);
    // With this projection clip.w is the distance along the camera's forward axis. The negated
    // test also rejects NaN.
    if (!(clip.w > 1e-6f)) return std::nullopt;
    const vec3 ndc = vec3(clip) / clip.w;
    if (ndc.z < -1 || ndc.z > 1) return std::nullopt;
    // Maps -1..1 to 0..size: ndc (0.5, -0.5) on a 1920x1080 screen lands at (1440, 270).
    return vec2((ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y);
}

} // namespace backend::desktop
