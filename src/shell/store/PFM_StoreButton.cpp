/*
 * Fills one store button's name, icon and price from its item.
 */
#include "shell/store/PFM_StoreButton.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace shell {

// Keeps a copy of the item and skips any widget that is not linked. The price is the bare number,
// without its currency.
void PFM_StoreButton::Initialize(const VirtualItem& item) {
    virtualData = item;
    if (engine::ui::Text* name = UIReferences.Name.get()) name->setText(item.Name);
    if (engine::ui::Image* icon = UIReferences.Icon.get()) {
        icon->setSprite(item.Icon.Sprite);
        icon->setColor(item.Icon.Tint);
    }
    if (engine::ui::Text* price = UIReferences.Price.get()) price->setText(std::to_string(item.ItemToUse.Amount));
}

} // namespace shell
