/*
 * Turns a press on an item button into a change of the balances in the save record. A press leaves
 * the item's index in tempID and opens an alert; the alert's buttons come back later, either to
 * carry out the purchase or to put tempID back to -1. The purchase changes SaveData in memory,
 * stores it, and only then reports to analytics, the player and OnBalanceChanged. No balance is
 * cached here: the labels are rewritten from SaveData, so a step that may have changed it calls
 * UpdateCurrency.
 */
#include "shell/store/PFM_StoreManager.h"

#include <string>

#include "engine/core/Saturating.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/native/NativeServices.h"
#include "shared/SharedUtils.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/core/GameManager.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/ads/EventsManager.h"
#include "shell/save/SaveData.h"
#include "shell/settings/PFMSettings.h"

namespace shell {

using shared::SharedUtils;

const char* ToString(CurrencyTypes currency) {
    switch (currency) {
    case CurrencyTypes::Coins: return "Coins";
    case CurrencyTypes::Other: return "Other";
    }
    // Reached only by a value outside the enum; the switch has no default case.
    return "Other";
}

const char* ResourceName(CurrencyTypes currency) {
    return currency == CurrencyTypes::Coins ? "coins" : "gems";
}

namespace {

void playSound(SoundType type) {
    if (GameManager::Instance()->IsSFXControllerAvailable()) PFM_SFXController::Instance()->PlaySingleSFX(type);
}

sdk::native::NativeServices& dialogs() { return sdk::native::NativeServices::get(); }

void logError(const std::string& message) {
    SharedUtils::Log(message, SharedUtils::MessageSource::PFM, SharedUtils::MessageTypes::Error);
}

} // namespace

// A "Comet" priced at 50 Coins reads "Do you want to buy Comet for 50 Coins?".
std::string PFM_StoreManager::ConfirmMessage(const VirtualItem& item) {
    return "Do you want to buy " + item.Name + " for " + std::to_string(item.ItemToUse.Amount) + " " +
           ToString(item.ItemToUse.Currency) + "?";
}

std::string PFM_StoreManager::ShortMessage(CurrencyTypes currency) {
    return std::string("You don't have enough ") + ToString(currency) + ".";
}

std::string PFM_StoreManager::PurchasedMessage(const VirtualItem& item) {
    return item.Name + " has been purchased and " + std::to_string(item.ItemToGive.Amount) + " " +
           ToString(item.ItemToGive.Currency) + " have been to your inventory.";
}

void PFM_StoreManager::awake() {
    SingletonPersistent::awake();
    // An instance that is not the persistent one must not go on to hide the panel.
    if (!IsPersistentInstance()) return;
    if (engine::SceneObject* panel = StorePanel.get()) panel->setActive(false);
}

bool PFM_StoreManager::IsOpen() const {
    engine::SceneObject* panel = StorePanel.get();
    return panel && panel->activeSelf();
}

void PFM_StoreManager::OpenStore(bool StopTime) {
    Initialize();
    UpdateCurrency();
    // Read before the panel is activated; afterwards it would be true on every call and the time
    // scale of a fresh opening could be missed.
    const bool wasOpen = IsOpen();
    if (engine::SceneObject* panel = StorePanel.get()) panel->setActive(true);
    playSound(SoundType::ButtonPressed);
    // Opened again while open: the scale to go back to is still the first one.
    if (!wasOpen || !timeScaleAtOpen) timeScaleAtOpen = engine::Time::timeScale();
    // Stopped, as a paused level is: shopping does not play the match on.
    if (StopTime) engine::Time::setTimeScale(PFMSettings::kFrozenTimeScale);
}

void PFM_StoreManager::CloseStore() {
    UpdateCurrency();
    if (engine::SceneObject* panel = StorePanel.get()) panel->setActive(false);
    // Back to what it was when the store opened: a store over a paused level
    // leaves it paused. Closed without having been opened, it leaves time alone.
    if (timeScaleAtOpen) engine::Time::setTimeScale(*timeScaleAtOpen);
    // Emptied so that a second close does not force an old scale on a game that has since changed
    // its own.
    timeScaleAtOpen.reset();
    playSound(SoundType::ButtonPressed);
}

// Builds the buttons once. The flag is set even when the template or container is absent, so the
// error is logged once and later openings do not try again; items added to VirtualItems after the
// first call get no button.
void PFM_StoreManager::Initialize() {
    if (isInitialized) return;
    tempID = -1;
    UpdateCurrency();
    engine::SceneObject* container = VirtualButtonContainer.get();
    if (!VirtualButtonPrefab || !container) {
        logError("The store has no button template or container; it shows no items");
    } else {
        for (std::size_t index = 0; index < VirtualItems.size(); ++index) {
            engine::SceneObject* made = engine::instantiate(VirtualButtonPrefab, container);
            PFM_StoreButton* button = made ? made->getComponent<PFM_StoreButton>() : nullptr;
            engine::ui::Button* click = made ? made->getComponent<engine::ui::Button>() : nullptr;
            if (!button || !click) {
                logError("The store's button template makes no store button; item " + VirtualItems[index].Name +
                         " is not shown");
                // The unusable object is already in the container, so it is destroyed rather than
                // left there as a dead entry.
                if (made) engine::destroy(made);
                continue;
            }
            // "Item0", "Item1", ...: each button has a path of its own.
            made->setName(made->name() + std::to_string(index));
            button->Initialize(VirtualItems[index]);
            // Skipped items leave no gap here, so a position in VirtualButtons is not an item id.
            // If item 1 of three fails, entry 1 is the button of item 2.
            VirtualButtons.emplace_back(button);
            // Handlers that came with the template are dropped, leaving one purchase request per
            // click.
            click->onClick.removeAll();
            // The id is captured by value because the loop variable is gone by the time of a
            // click, and the store weakly because the button may outlive it.
            click->onClick.add([self = engine::WeakRef<PFM_StoreManager>(this), id = int(index)] {
                if (PFM_StoreManager* store = self.get()) store->QueuePurchaseVirtualItem(id);
            });
        }
    }
    isInitialized = true;
}

// Only a price in Coins can be met, since the purchase subtracts from Coins whatever the item's
// currency. A balance equal to the price is enough; without a save record nothing is affordable.
bool PFM_StoreManager::CanAfford(const VirtualItem& item) {
    const SaveData* save = SaveData::Instance.get();
    return save && item.ItemToUse.Currency == CurrencyTypes::Coins && save->Coins >= item.ItemToUse.Amount;
}

void PFM_StoreManager::ShowShort(CurrencyTypes currency) {
    dialogs().ShowMessage("Uhh Ohh !", ShortMessage(currency), "Ok");
}

void PFM_StoreManager::QueuePurchaseVirtualItem(int id) {
    if (id < 0 || std::size_t(id) >= VirtualItems.size()) {
        logError("The store has no item " + std::to_string(id));
        return;
    }
    // One confirmation at a time: a second press while one is open is ignored.
    if (tempID != -1) return;
    const VirtualItem& item = VirtualItems[std::size_t(id)];
    // A price of -50 would pass the balance check and then add 50 coins when subtracted, so
    // negative amounts stop here, before a confirmation can open.
    if (item.ItemToUse.Amount < 0 || item.ItemToGive.Amount < 0) {
        logError("Store item " + item.Name + " has a negative price or yield; it cannot be bought");
        return;
    }
    if (!CanAfford(item)) {
        ShowShort(item.ItemToUse.Currency);
        return;
    }
    // Set before the alert is shown, because both of its buttons work on tempID: Purchase reads
    // the item from it and Cancel clears it.
    tempID = id;
    tempCurrency = item.ItemToUse.Currency;
    // The alert's callbacks run later, when the store may be gone; they then do nothing.
    auto self = engine::WeakRef<PFM_StoreManager>(this);
    dialogs().ShowAlert({"Confirm your purchase",
                         ConfirmMessage(item),
                         {{"Purchase",
                           [self] {
                               if (PFM_StoreManager* store = self.get()) store->PurchaseVirtualItem();
                           }},
                          {"Cancel", [self] {
                               if (PFM_StoreManager* store = self.get()) store->tempID = -1;
                           }}}});
}

void PFM_StoreManager::PurchaseVirtualItem() {
    const int id = tempID;
    // Forgotten before anything else, so the same confirmation never pays twice.
    tempID = -1;
    if (id < 0 || std::size_t(id) >= VirtualItems.size()) {
        engine::Log::info("Store: no item is waiting to be bought; nothing happens");
        return;
    }
    // A copy, so the texts and events below still describe the bought item if the list changes
    // meanwhile.
    const VirtualItem item = VirtualItems[std::size_t(id)];
    SaveData* save = SaveData::Instance.get();
    if (!save) {
        logError("No save data: the store sells nothing");
        return;
    }
    // The balance may have dropped while the confirmation was open.
    if (!CanAfford(item)) {
        ShowShort(item.ItemToUse.Currency);
        UpdateCurrency();
        return;
    }
    // Both balances are kept, as either may have to be put back if the save fails.
    const int coinsBefore = save->Coins, otherBefore = save->OtherCurrency;
    // Cannot go below zero: CanAfford has just found Coins at least as large as the price. The
    // price leaves before the yield arrives, so 120 coins with a price of 50 and a yield of 30 go
    // to 70, then 100. The additions saturate, so a large yield stops at the type's limit instead
    // of wrapping to a negative balance.
    save->Coins -= item.ItemToUse.Amount;
    if (item.ItemToGive.Currency == CurrencyTypes::Coins) {
        save->Coins = engine::saturatingAdd(save->Coins, item.ItemToGive.Amount);
    } else {
        save->OtherCurrency = engine::saturatingAdd(save->OtherCurrency, item.ItemToGive.Amount);
    }
    if (!PFM_SaveSystem::SaveProgress()) {
        // Not stored means not bought: the balance stays as the file has it.
        save->Coins = coinsBefore;
        save->OtherCurrency = otherBefore;
        dialogs().ShowMessage("Purchase Failed", "Your purchase could not be saved, so nothing was charged.", "Ok");
        UpdateCurrency();
        return;
    }
    // Sent only after the save has succeeded, so analytics never counts a purchase that was rolled
    // back.
    EventsManager::ResourceSpentEvent(ResourceName(item.ItemToUse.Currency), item.ItemToUse.Amount, "store", item.Name);
    EventsManager::ResourceAddedEvent(ResourceName(item.ItemToGive.Currency), item.ItemToGive.Amount, "store", item.Name);
    playSound(SoundType::VirtualItemPurchased);
    dialogs().ShowMessage("Item Purchased", PurchasedMessage(item), "Ok");
    UpdateCurrency();
    // Raised last, when listeners read a balance that is already stored.
    OnBalanceChanged.invoke();
}

// Shows 0 when there is no save record; a label that is not set is skipped.
void PFM_StoreManager::UpdateCurrency() {
    const SaveData* save = SaveData::Instance.get();
    if (engine::ui::Text* coins = Coins.get()) coins->setText(std::to_string(save ? save->Coins : 0));
    if (engine::ui::Text* other = OtherCurrency.get()) other->setText(std::to_string(save ? save->OtherCurrency : 0));
}

} // namespace shell
