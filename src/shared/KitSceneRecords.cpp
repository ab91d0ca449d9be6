/*
 * Turns the weak player reference into display text, falling back to a fixed message.
 */
#include "shared/KitSceneRecords.h"

namespace shared {

std::string PlayerAttributes::GetPlayerName() const {
    const engine::SceneObject* o = PlayerObject.get();
    if (o && !o->name().empty()) return o->name();
    return "No Player Assigned !";
}

} // namespace shared
