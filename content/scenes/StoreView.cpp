/*
 * Builds the store's panel and opens it on request. The first build creates the canvas and
 * dialogue, then gives a PFM_StoreManager the items, the function that makes a card, the container
 * for the cards and the two balance texts. Later builds and openStore find that manager through
 * its Instance, so the store has to be built before it can be opened.
 */
#include "content/scenes/StoreView.h"

#include "content/components/CentredRow.h"
#include "content/data/StoreItems.h"
#include "engine/platform/Log.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/store/PFM_StoreButton.h"
#include "shell/store/PFM_StoreManager.h"

namespace content {

using namespace engine;
namespace pal = engine::ui::palette;

namespace {

constexpr vec2 kCardSize{230, 270};

// Returns the image so that a caller can hang a mark on its object or pass it on as an icon to be
// changed.
ui::Image* disc(SceneObject* parent, const char* name, vec2 anchor, vec2 offset, float size, ui::Color colour) {
    SceneObject* o = ui::uiElement(parent, name, anchor, offset, vec2(size));
    auto* image = o->addComponent<ui::Image>(colour);
    image->setSprite("circle");
    image->setRaycastTarget(false);
    return image;
}

// A pill with a coloured disc and a number: one balance.
ui::Text* balance(SceneObject* parent, const char* name, vec2 offset, ui::Color colour, const char* mark) {
    SceneObject* badge = ui::uiElement(parent, name, vec2(1, 1), offset, vec2(200, 56));
    auto* back = badge->addComponent<ui::Image>(pal::strip);
    back->setSprite("pill");
    back->setRaycastTarget(false);
    ui::Image* icon = disc(badge, "Icon", vec2(0, 0.5f), vec2(32, 0), 40, colour);
    ui::uiText(&icon->object(), "Mark", ui::kCentre, vec2(0), vec2(40, 40), 24, mark)->setColor({0.1f, 0.1f, 0.2f, 0.8f});
    // Shifted right to make room for the disc, which ends 52 from the badge's left edge, just
    // where this box begins.
    ui::Text* amount = ui::uiText(badge, "Amount", ui::kCentre, vec2(22, 0), vec2(140, 52), 32, "0");
    amount->setColor(colour);
    return amount;
}

// One item's card: its icon, its name and its price in coins.
SceneObject* itemCard(SceneObject* parent) {
    SceneObject* card = ui::uiElement(parent, "Item", ui::kCentre, vec2(0), kCardSize);
    auto* back = card->addComponent<ui::Image>(pal::plain);
    back->setSprite("rounded");
    // Button and PFM_StoreButton share the card's own object, so the whole card is the click area;
    // the icon and price images let the pointer through to it.
    card->addComponent<ui::Button>();
    auto* button = card->addComponent<shell::PFM_StoreButton>();
    button->UIReferences.Icon = disc(card, "Icon", vec2(0.5f, 1), vec2(0, -78), 96, ui::kWhite);
    button->UIReferences.Name = ui::uiText(card, "Name", ui::kCentre, vec2(0, -20), vec2(210, 44), 30);
    SceneObject* price = ui::uiElement(card, "PriceTag", vec2(0.5f, 0), vec2(0, 42), vec2(170, 50));
    auto* tag = price->addComponent<ui::Image>(pal::strip);
    tag->setSprite("pill");
    tag->setRaycastTarget(false);
    disc(price, "Coin", vec2(0, 0.5f), vec2(28, 0), 34, pal::gold);
    ui::Text* amount = ui::uiText(price, "Price", ui::kCentre, vec2(16, 0), vec2(110, 46), 30);
    amount->setColor(pal::gold);
    button->UIReferences.Price = amount;
    return card;
}

} // namespace

SceneObject* buildStore() {
    // Kept for the process: a scene that builds it again keeps the first.
    if (shell::PFM_StoreManager* existing = shell::PFM_StoreManager::Instance()) return &existing->object();
    // Without a parent the store belongs to no screen's tree and does not go away with one.
    SceneObject* root = ui::uiCanvas(nullptr, kStoreObject, kStoreSortOrder);
    ui::Dialogue d = ui::uiDialogue(root, "StorePanel", "STORE", {.titleColor = pal::gold, .panelSize = vec2(1140, 580)});
    if (auto* image = d.panel->getComponent<ui::Image>()) {
        // Only the alpha changes: the panel keeps its colour but hides the screen behind it.
        ui::Color c = image->color();
        c.a = 1;
        image->setColor(c);
        image->setSprite("rounded");
    }
    // Both badges are 200 wide and measured from the panel's right edge, so centres at -350 and
    // -130 leave a gap of 20.
    ui::Text* coins = balance(d.panel, "CoinBalance", vec2(-350, -46), pal::gold, "$");
    ui::Text* gems = balance(d.panel, "GemBalance", vec2(-130, -46), {0.35f, 0.85f, 0.95f, 1}, "");
    SceneObject* items = ui::uiElement(d.panel, "Items", ui::kCentre, vec2(0, 10), vec2(1080, kCardSize.y));
    // Four cards with these gaps need 4 × 230 + 3 × 36 = 1028 of the 1080 available; a fifth would
    // be wider than the row.
    items->addComponent<CentredRow>()->spacing = 36;
    ui::uiText(d.panel, "Hint", ui::kCentre, vec2(0, -170), vec2(1000, 40), 26, "Trade your coins for gems.")
        ->setColor({0.75f, 0.8f, 0.95f, 0.9f});
    ui::Button* close =
        ui::uiButton(d.panel, "CloseButton", vec2(0, -230), vec2(260, 68), "CLOSE", {.color = pal::go, .sprite = "rounded"});
    close->setPrimary(true);

    auto* store = root->addComponent<shell::PFM_StoreManager>();
    store->VirtualItems = storeItems();
    // The function itself is passed, not a finished card: it makes a new card under whatever
    // parent it is called with.
    store->VirtualButtonPrefab = itemCard;
    store->VirtualButtonContainer = items;
    store->StorePanel = d.root;
    store->Coins = coins;
    store->OtherCurrency = gems;
    // Bound last, as the click needs the manager, which is added after the widgets.
    close->bind(store, &shell::PFM_StoreManager::CloseStore);
    return root;
}

void openStore(bool stopTime) {
    if (shell::PFM_StoreManager* store = shell::PFM_StoreManager::Instance()) {
        store->OpenStore(stopTime);
        return;
    }
    // A game without a store carries on with a warning; the caller is not told that nothing
    // opened.
    engine::Log::warning("This game has no store to open");
}

} // namespace content
