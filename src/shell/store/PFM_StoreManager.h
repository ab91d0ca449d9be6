#pragma once
// The in-game store: items bought with coins through a confirmation, a
// balance check and a result, all as native alert dialogs. One instance for
// the process, surviving scene loads; its buttons are built on first open.
//
// The balance is checked again when Purchase is pressed (it may have dropped
// while the confirmation was open), one confirmation is open at a time, and
// the chosen item is forgotten once it is bought or cancelled, so a second
// press of Purchase buys nothing. A yield in the Other currency is kept in
// the save record with the coins, so both change in one save. Closing the
// store puts back the time scale it found when it opened.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Objects.h"
#include "engine/core/WeakRef.h"
#include "shared/SingletonPersistent.h"
#include "shell/store/CurrencyTypes.h"
#include "shell/store/PFM_StoreButton.h"
#include "shell/store/VirtualItem.h"

namespace engine::ui {
class Text;
}

namespace shell {

class PFM_StoreManager final : public shared::SingletonPersistent<PFM_StoreManager> {
public:
    // Scene data.
    std::vector<VirtualItem> VirtualItems;
    // Builds one item button: an object with a PFM_StoreButton and a ui::Button.
    engine::Template VirtualButtonPrefab;
    engine::WeakRef<engine::SceneObject> VirtualButtonContainer;
    engine::WeakRef<engine::SceneObject> StorePanel;
    engine::WeakRef<engine::ui::Text> Coins;
    // The Other balance; optional.
    engine::WeakRef<engine::ui::Text> OtherCurrency;

    // Raised after a purchase, for views that show a balance.
    engine::Event<> OnBalanceChanged;

    // State.
    bool isInitialized = false;
    std::vector<engine::WeakRef<PFM_StoreButton>> VirtualButtons;
    std::int32_t tempID = -1;
    CurrencyTypes tempCurrency = CurrencyTypes::Coins;

    void OpenStore(bool StopTime);
    void CloseStore();
    void Initialize();
    void QueuePurchaseVirtualItem(int id);
    // The confirmation's Purchase button.
    void PurchaseVirtualItem();
    void UpdateCurrency();

    bool IsOpen() const;
    // The dialogs' texts.
    static std::string ConfirmMessage(const VirtualItem& item);
    static std::string ShortMessage(CurrencyTypes currency);
    static std::string PurchasedMessage(const VirtualItem& item);

    void awake() override;

private:
    static bool CanAfford(const VirtualItem& item);
    void ShowShort(CurrencyTypes currency);

    std::optional<float> timeScaleAtOpen;
};

} // namespace shell
