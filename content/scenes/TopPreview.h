#pragma once
// A top drawn flat for the menus, as the match shows it from above.

#include "engine/core/Objects.h"

namespace content {

struct SkinLook;

engine::SceneObject* buildTopPreview(engine::SceneObject* parent, const char* name, const SkinLook& look,
                                     engine::vec2 offset, float diameter);

} // namespace content
