#pragma once
// The tops' templates: the player's and a bot's. Registered as resources
// "Templates/PlayerTop" and "Templates/BotTop".

#include <memory>

#include "engine/core/Objects.h"

namespace content {

inline constexpr const char* kPlayerTopTemplate = "Templates/PlayerTop";
inline constexpr const char* kBotTopTemplate = "Templates/BotTop";

engine::SceneObject* buildPlayerTop(engine::SceneObject* parent);
engine::SceneObject* buildBotTop(engine::SceneObject* parent);
void registerTopTemplates();

} // namespace content
