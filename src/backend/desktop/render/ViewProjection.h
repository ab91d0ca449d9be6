#pragma once
// The camera as matrices, and the map from world points to screen pixels.
// The world is left-handed (+X right, +Y up, +Z forward), so the view looks
// along the camera's +Z and screen-right is the camera's +X.

#include <optional>

#include <glm/mat4x4.hpp>

#include "engine/core/MathUtil.h"

namespace backend::desktop {

struct ViewProjection {
    glm::mat4 view{1};
    glm::mat4 projection{1};
    glm::mat4 viewProjection{1};
    engine::vec3 eye{0};
    engine::vec3 right{1, 0, 0};
    engine::vec3 up{0, 1, 0};
    engine::vec3 forward{0, 0, 1};
};

// `fovDegrees` is vertical; `aspect` is width / height.
ViewProjection makeViewProjection(engine::vec3 position, engine::quat rotation, float fovDegrees, float aspect,
                                  float nearClip, float farClip);

// Screen pixels with the origin at the bottom-left (as the UI model uses),
// or nothing for points behind the camera or outside the clip depth range.
std::optional<engine::vec2> worldToScreen(const glm::mat4& viewProjection, engine::vec3 world, engine::vec2 screenSize);

} // namespace backend::desktop
