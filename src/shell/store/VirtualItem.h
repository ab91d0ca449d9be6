#pragma once
// One item of the store, as the game's scene data lists it.

#include <string>

#include "engine/ui/TextMarkup.h"
#include "shell/store/CurrencyTypes.h"

namespace shell {

// An item's picture: a sprite of the UI and its colour.
struct ItemIcon {
    std::string Sprite;
    engine::ui::Color Tint = engine::ui::kWhite;
};

struct VirtualItem {
    std::string Name;        // on its button and in the dialogs
    std::string Description; // not shown by the store
    ItemIcon Icon;
    CurrencyData ItemToUse;  // the price
    CurrencyData ItemToGive; // what the purchase yields
};

} // namespace shell
