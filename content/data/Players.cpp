/*
 * Defines how each top is unlocked and words the matching hint for the player.
 */
#include "content/data/Players.h"

namespace content {

using shell::ItemPurchaseTypes;

// Winning levels 1 to 5 pays 10 + 20 + 30 + 40 + 50 = 150 coins, the first price in the list.
const std::vector<PlayerEntry>& playerLadder() {
    // A level reward is 10 coins per level, so each price is a few levels' pay.
    static const std::vector<PlayerEntry> ladder = {
        {ItemPurchaseTypes::None, 0, 0},           {ItemPurchaseTypes::LevelBased, 0, 2},
        {ItemPurchaseTypes::VirtualItem, 150, 0},  {ItemPurchaseTypes::LevelBased, 0, 4},
        {ItemPurchaseTypes::VirtualItem, 300, 0},  {ItemPurchaseTypes::LevelBased, 0, 6},
        {ItemPurchaseTypes::VirtualItem, 500, 0},  {ItemPurchaseTypes::VirtualItem, 800, 0},
    };
    return ladder;
}

// A top that needs no purchase gets an empty hint. Only the field that belongs to the entry's
// purchase type is read.
std::string unlockHint(const PlayerEntry& entry) {
    switch (entry.purchase) {
    case ItemPurchaseTypes::LevelBased: return "Reach level " + std::to_string(entry.levelRequired) + " to unlock this top.";
    case ItemPurchaseTypes::VirtualItem: return "Buy this top for " + std::to_string(entry.price) + " coins.";
    case ItemPurchaseTypes::None: break;
    }
    return "";
}

} // namespace content
