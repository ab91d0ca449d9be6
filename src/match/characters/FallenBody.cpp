/*
 * Deactivates its object below HideBelowHeight; the default, minus infinity, never triggers.
 */
#include "match/characters/FallenBody.h"

#include "engine/core/SceneObject.h"

namespace match {

void FallenBody::fixedUpdate() {
    if (transform().position().y < HideBelowHeight) object().setActive(false);
}

} // namespace match
