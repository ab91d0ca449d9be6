#pragma once
// The selectable players: one per skin, with the unlock ladder a new player
// climbs — free, by level, by coins (or a rewarded video).

#include <string>
#include <vector>

#include "shell/menus/PFM_PlayerSelection.h"

namespace content {

struct PlayerEntry {
    shell::ItemPurchaseTypes purchase;
    int price;         // coins, for VirtualItem
    int levelRequired; // for LevelBased
};

// By skin index (content/data/Skins.h): the same count, the same order.
const std::vector<PlayerEntry>& playerLadder();

// The hint shown while the player is locked.
std::string unlockHint(const PlayerEntry& entry);

} // namespace content
