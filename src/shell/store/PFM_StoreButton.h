#pragma once
// The button of one store item: its name, icon and price.

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"
#include "shell/store/VirtualItem.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace shell {

struct ButtonUI {
    engine::WeakRef<engine::ui::Text> Name;
    engine::WeakRef<engine::ui::Image> Icon;
    engine::WeakRef<engine::ui::Text> Price;
};

class PFM_StoreButton : public engine::Component {
public:
    ButtonUI UIReferences;
    VirtualItem virtualData;

    void Initialize(const VirtualItem& item);
};

} // namespace shell
