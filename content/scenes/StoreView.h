#pragma once
// The store's persistent view: a panel over every screen with the coin and
// gem balances, one card per item and a close button. Built once, at the
// splash (or by a developer scene); a second build destroys itself.

#include "engine/core/Objects.h"

namespace content {

inline constexpr const char* kStoreObject = "Store";
// Over the menus and the level's dialogues, under the faders and native dialogs.
inline constexpr int kStoreSortOrder = 800;

engine::SceneObject* buildStore();
// Opens the store if the game has one (over a level: paused).
void openStore(bool stopTime);

} // namespace content
