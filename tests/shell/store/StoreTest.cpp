// The store: what a purchase pays and yields, what the dialogs say, what
// refuses a purchase (also after the confirmation opened), that nothing is
// ever paid twice, and the time scale it leaves behind.

#include "shell/ShellFixture.h"

#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPaths.h"
#include "sdk/native/NativeServices.h"
#include "shell/ads/FakeMediation.h"
#include "shell/store/PFM_StoreManager.h"

namespace {

using namespace shell;
using engine::SceneObject;
using sdk::native::NativeServices;

// The button template: a card with the three labels the store fills.
SceneObject* card(SceneObject* parent) {
    // Stands in for the button prefab: the store calls it with its container as the parent and
    // fills in the labels. The cards are all made at the same spot under the name Item; the tests
    // find them as Item0, Item1 and so on once the store has built its list.
    SceneObject* o = engine::ui::uiElement(parent, "Item", engine::ui::kCentre, engine::vec2(0), engine::vec2(100, 100));
    o->addComponent<engine::ui::Image>();
    o->addComponent<engine::ui::Button>();
    auto* b = o->addComponent<PFM_StoreButton>();
    b->UIReferences.Name = engine::ui::uiText(o, "Name", engine::ui::kCentre, engine::vec2(0), engine::vec2(90, 30), 20);
    b->UIReferences.Price = engine::ui::uiText(o, "Price", engine::ui::kCentre, engine::vec2(0, -30), engine::vec2(90, 30), 20);
    SceneObject* icon = engine::ui::uiElement(o, "Icon", engine::ui::kCentre, engine::vec2(0, 30), engine::vec2(30, 30));
    b->UIReferences.Icon = icon->addComponent<engine::ui::Image>();
    return o;
}

// The prices are chosen around the starting 100 coins: this item leaves 10, and a second one could
// not be paid.
const VirtualItem kGems{"Gem Pouch", "", {"circle", {0, 1, 1, 1}}, {CurrencyTypes::Coins, 90}, {CurrencyTypes::Other, 5}};
// Price and yield share one currency, so the payment and the credit meet in the same balance.
const VirtualItem kCoinBag{"Coin Bag", "", {}, {CurrencyTypes::Coins, 40}, {CurrencyTypes::Coins, 60}};
// Priced in the other currency, which the store refuses whatever the balance.
const VirtualItem kGemPriced{"Golden Top", "", {}, {CurrencyTypes::Other, 1}, {CurrencyTypes::Coins, 500}};

// Builds a small store by hand: a panel with two balance labels, an item container and the three
// items above. The tests refer to items by their index in VirtualItems, so the order gems, coin
// bag, gem-priced item matters.
class StoreTest : public shelltest::ShellFixture {
protected:
    StoreTest() {
        progress().Coins = 100;
        // Puts the 100 coins on disk as well, so a test of a refused or failed purchase has a
        // stored balance to compare with.
        PFM_SaveSystem::SaveProgress();
        SceneObject* root = engine::ui::uiCanvas(nullptr, "Store", 800);
        SceneObject* panel = engine::ui::uiElement(root, "Panel", engine::ui::kCentre, engine::vec2(0), engine::vec2(1280, 720));
        SceneObject* items = engine::ui::uiElement(panel, "Items", engine::ui::kCentre, engine::vec2(0), engine::vec2(400, 100));
        engine::ui::Text* coins = engine::ui::uiText(panel, "Coins", engine::vec2(0.5f, 1), engine::vec2(0, -20), engine::vec2(200, 30), 20);
        engine::ui::Text* other = engine::ui::uiText(panel, "Gems", engine::vec2(0.5f, 1), engine::vec2(0, -60), engine::vec2(200, 30), 20);
        panel->setActive(true);
        store = root->addComponent<PFM_StoreManager>();
        // The fields are set before the first engine step below, so the store's first frame finds
        // its items, prefab and labels in place.
        store->VirtualItems = {kGems, kCoinBag, kGemPriced};
        store->VirtualButtonPrefab = card;
        store->VirtualButtonContainer = items;
        store->StorePanel = panel;
        store->Coins = coins;
        store->OtherCurrency = other;
        engine.step();
    }

    NativeServices& native() { return NativeServices::get(); }
    // With no alert on show this returns a marker, so a missing dialog fails the comparison
    // instead of reading through a null pointer.
    std::string alertTitle() { return native().CurrentAlert() ? native().CurrentAlert()->title : "<none>"; }
    std::string alertMessage() { return native().CurrentAlert() ? native().CurrentAlert()->message : "<none>"; }

    PFM_StoreManager* store = nullptr;
};

TEST_F(StoreTest, APurchaseWithEnoughCoinsPaysOnceYieldsOnceAndIsSaved) {
    adstest::FakeMediation analytics;
    // The sound check further down goes through the controller's instance, which therefore has to
    // exist before the purchase.
    addSoundController();
    store->OpenStore(false);
    store->QueuePurchaseVirtualItem(0);
    EXPECT_EQ(alertTitle(), "Confirm your purchase");
    EXPECT_EQ(alertMessage(), "Do you want to buy Gem Pouch for 90 Coins?");
    ASSERT_EQ(native().CurrentAlert()->buttons.size(), 2u);
    EXPECT_EQ(native().CurrentAlert()->buttons[1].label, "Cancel");
    EXPECT_EQ(progress().Coins, 100) << "nothing is paid before Purchase";

    // Up to here the item is merely queued. This press runs the payment, the yield and the save:
    // 100 - 90 = 10 coins, and 0 + 5 of the other currency.
    ASSERT_TRUE(native().PressAlertButton("Purchase"));
    EXPECT_EQ(progress().Coins, 10);
    EXPECT_EQ(progress().OtherCurrency, 5);
    EXPECT_EQ(onDisk().Coins, 10);
    EXPECT_EQ(onDisk().OtherCurrency, 5) << "the yield is stored, not only announced";
    EXPECT_EQ(alertTitle(), "Item Purchased");
    EXPECT_EQ(alertMessage(), "Gem Pouch has been purchased and 5 Other have been to your inventory.");
    EXPECT_EQ(engine::ui::readText("Store/Panel/Coins"), "10");
    EXPECT_EQ(engine::ui::readText("Store/Panel/Gems"), "5");
    EXPECT_EQ(PFM_SFXController::Instance()->SFXAudioSource->clip()->name(), "Purchase");
    // Two events are recorded, the payment before the yield. They use the name gems, while the
    // dialog calls the same currency Other.
    EXPECT_EQ(analytics.events,
              (std::vector<std::string>{"Sink coins 90 store Gem Pouch", "Source gems 5 store Gem Pouch"}));

    // The confirmation is gone; Purchase once more (a double press) buys nothing.
    store->PurchaseVirtualItem();
    EXPECT_EQ(progress().Coins, 10);
    EXPECT_EQ(progress().OtherCurrency, 5);
    EXPECT_EQ(native().QueuedAlerts(), 1) << "only the result dialog";

    // A restart reads both balances back.
    restart();
    EXPECT_EQ(progress().Coins, 10);
    EXPECT_EQ(progress().OtherCurrency, 5);
}

TEST_F(StoreTest, AnItemAtExactlyTheBalanceLeavesZeroPlusItsCoinYield) {
    // The price is 40 as well, so the balance passes through 0: 40 - 40 + 60 = 60. A check that
    // demanded more than the price would refuse it.
    progress().Coins = 40;
    store->QueuePurchaseVirtualItem(1);
    ASSERT_TRUE(native().PressAlertButton("Purchase"));
    EXPECT_EQ(progress().Coins, 60);
    EXPECT_EQ(progress().OtherCurrency, 0);
    EXPECT_EQ(alertMessage(), "Coin Bag has been purchased and 60 Coins have been to your inventory.");
}

TEST_F(StoreTest, ShortOrPricedInTheOtherCurrencyIsRefusedAndNothingChanges) {
    const struct {
        int coins;
        int item;
        const char* message;
    } cases[] = {
        {89, 0, "You don't have enough Coins."},
        {0, 1, "You don't have enough Coins."},
        // A price in gems never passes, whatever the balances.
        {100000, 2, "You don't have enough Other."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // The balances are set anew for each case, and the 50 of the other currency would cover
        // the gem price of 1, so that refusal does not come from a short balance.
        progress().Coins = c.coins;
        progress().OtherCurrency = 50;
        store->QueuePurchaseVirtualItem(c.item);
        EXPECT_EQ(alertTitle(), "Uhh Ohh !");
        EXPECT_EQ(alertMessage(), c.message);
        EXPECT_EQ(native().CurrentAlert()->buttons.size(), 1u);
        // The value -1 means that no item is chosen. A refusal must leave it so, or a later
        // Purchase could act on the refused item.
        EXPECT_EQ(store->tempID, -1);
        // Answers the refusal so that the next case reads its own alert and not this one.
        ASSERT_TRUE(native().PressAlertButton("Ok"));
        EXPECT_EQ(progress().Coins, c.coins);
        EXPECT_EQ(progress().OtherCurrency, 50);
    }
}

TEST_F(StoreTest, ABalanceThatDroppedWhileTheConfirmationWasOpenIsCheckedAgain) {
    store->QueuePurchaseVirtualItem(0);
    ASSERT_EQ(alertTitle(), "Confirm your purchase");
    // Spent elsewhere meanwhile (another screen, a second store button).
    progress().Coins = 50;
    PFM_SaveSystem::SaveProgress();
    ASSERT_TRUE(native().PressAlertButton("Purchase"));
    EXPECT_EQ(alertTitle(), "Uhh Ohh !");
    EXPECT_EQ(progress().Coins, 50) << "coins never go negative";
    EXPECT_EQ(progress().OtherCurrency, 0);
    EXPECT_EQ(onDisk().Coins, 50);
}

TEST_F(StoreTest, PressingAnItemTwiceOpensOneConfirmationAndBuysOnce) {
    store->OpenStore(false);
    // The cards lie on top of each other when built. Moved to x = -120, 0 and 120 at a width of
    // 100 they no longer overlap, so the press reaches the first one.
    for (std::size_t i = 0; i < store->VirtualButtons.size(); ++i)
        store->VirtualButtons[i]->getComponent<engine::ui::RectTransform>()->setAnchoredPosition(
            engine::vec2(-120 + 120 * float(i), 0));
    engine.step();
    ASSERT_TRUE(engine::ui::press("Store/Panel/Items/Item0"));
    // The same item again, before the dialog was answered (a fast double tap, a second binding).
    store->QueuePurchaseVirtualItem(0);
    // A different item is turned away too while a confirmation is open. Had it replaced the
    // choice, the coins would end at 100 - 40 + 60 = 120 instead of 10.
    store->QueuePurchaseVirtualItem(1);
    EXPECT_EQ(native().QueuedAlerts(), 1);
    ASSERT_TRUE(native().PressAlertButton("Purchase"));
    store->PurchaseVirtualItem();
    EXPECT_EQ(progress().Coins, 10);
    EXPECT_EQ(progress().OtherCurrency, 5);
}

TEST_F(StoreTest, CancelChangesNothingAndLeavesNoSelectionToBuy) {
    store->QueuePurchaseVirtualItem(0);
    ASSERT_TRUE(native().PressAlertButton("Cancel"));
    // Cancel has to clear the choice itself; the stale Purchase below would otherwise still buy
    // the gems.
    EXPECT_EQ(store->tempID, -1);
    // A Purchase that arrives without a chosen item (stale: cancelled, or never chosen).
    store->PurchaseVirtualItem();
    EXPECT_EQ(progress().Coins, 100);
    EXPECT_EQ(progress().OtherCurrency, 0);
    EXPECT_EQ(native().CurrentAlert(), nullptr);
    // A new choice works as before.
    store->QueuePurchaseVirtualItem(0);
    EXPECT_EQ(alertTitle(), "Confirm your purchase");
}

TEST_F(StoreTest, APurchaseThatCannotBeSavedIsUndoneAndSaysSo) {
    store->QueuePurchaseVirtualItem(0);
    // Set after the confirmation has opened, so it is the purchase's own save that fails. It is
    // removed again before anything else is written.
    engine::Files::setCrashHook([](engine::WriteStep) { return true; });
    ASSERT_TRUE(native().PressAlertButton("Purchase"));
    engine::Files::setCrashHook({});
    EXPECT_EQ(alertTitle(), "Purchase Failed");
    // The payment and the yield are both taken back, so memory agrees with the file, which still
    // holds 100 coins.
    EXPECT_EQ(progress().Coins, 100);
    EXPECT_EQ(progress().OtherCurrency, 0);
    EXPECT_EQ(onDisk().Coins, 100);
}

TEST_F(StoreTest, ClosingPutsBackTheTimeScaleItFound) {
    // Shopping stops the game, as a pause does (not the kit's slow pause scale).
    const float pause = shell::PFMSettings::kFrozenTimeScale;
    const struct {
        float before;
        bool stopTime;
        float whileOpen;
    } cases[] = {
        {1.0f, true, pause},
        {1.0f, false, 1.0f},
        // Over a paused level: it stays paused once the store closes.
        {pause, true, pause},
        {pause, false, pause},
    };
    // Each round sets its own scale before opening, since the store has to remember the scale it
    // found and not assume 1. With stopTime false the scale stays as it was, even when that is the
    // frozen one.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.stopTime);
        engine::Time::setTimeScale(c.before);
        store->OpenStore(c.stopTime);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.whileOpen);
        EXPECT_TRUE(store->IsOpen());
        store->CloseStore();
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.before);
        EXPECT_FALSE(store->IsOpen());
    }
    // Closed without being open (a stray binding): a paused game stays paused.
    engine::Time::setTimeScale(pause);
    // Without an earlier open there is no remembered scale to return to, so closing must leave the
    // current one alone.
    store->CloseStore();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), pause);
    // Opened twice: the second open does not take the pause scale as the one to go back to.
    engine::Time::setTimeScale(1);
    store->OpenStore(true);
    // The game is already frozen at this point. If this call stored the scale again, closing would
    // bring back the frozen value and the game would stand still.
    store->OpenStore(true);
    store->CloseStore();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(StoreTest, ButtonsAreBuiltOnceWithTheItemsNamesAndPrices) {
    store->OpenStore(false);
    store->CloseStore();
    // The second opening must reuse the buttons of the first: three items give three buttons,
    // where building again would give six.
    store->OpenStore(false);
    ASSERT_EQ(store->VirtualButtons.size(), 3u);
    // Counts the buttons in the scene and not in the store's list, so copies the list has lost
    // track of are noticed too.
    EXPECT_EQ(engine::findAll<PFM_StoreButton>(true).size(), 3u);
    EXPECT_EQ(engine::ui::readText("Store/Panel/Items/Item0/Name"), "Gem Pouch");
    // The label shows the bare amount; the currency's name appears in the confirmation text.
    EXPECT_EQ(engine::ui::readText("Store/Panel/Items/Item0/Price"), "90");
    EXPECT_EQ(store->VirtualButtons[0]->UIReferences.Icon->sprite(), "circle");
    EXPECT_EQ(engine::ui::readText("Store/Panel/Items/Item2/Name"), "Golden Top");
}

TEST_F(StoreTest, ASecondStoreDestroysItselfAndTheFirstStays) {
    SceneObject* second = engine::createObject("SecondStore");
    second->addComponent<PFM_StoreManager>();
    // A frame passes before the checks, so the second store has had the chance to find the first
    // one and remove its own object.
    engine.step();
    EXPECT_EQ(PFM_StoreManager::Instance(), store);
    // The whole object is gone, not just the component on it.
    EXPECT_EQ(engine::findObject("SecondStore"), nullptr);
}

} // namespace
