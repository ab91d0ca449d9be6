/*
 * Builds the whole selection screen under one inactive root and wires it to the
 * PFM_PlayerSelection component on that root, which carries the behaviour. The component receives
 * one entry per top, made by pairing a skin with a step of the unlock ladder, and pointers to the
 * texts, buttons and panels it works with. Clicks bound here call its methods. The code itself
 * only creates and connects, and decides nothing about which top is shown or unlocked.
 */
#include "content/scenes/PlayerSelectionScreen.h"

#include <algorithm>

#include "content/components/CentredRow.h"
#include "content/components/LockBadge.h"
#include "content/components/ScreenAnnouncer.h"
#include "content/data/Players.h"
#include "content/data/Skins.h"
#include "content/scenes/MenuWidgets.h"
#include "content/scenes/TopPreview.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/Text.h"
#include "shell/menus/PFM_PlayerSelection.h"

namespace content {

using namespace engine;
using shell::PFM_PlayerSelection;
namespace pal = engine::ui::palette;

SceneObject* buildPlayerSelectionScreen() {
    SceneObject* root = createObject(kPlayerSelectionScreen);
    // Switched off before any component is added, so all the references below are filled in while
    // the screen is inactive.
    root->setActive(false);
    root->addComponent<ScreenAnnouncer>("PlayerSelection");
    auto* selection = root->addComponent<PFM_PlayerSelection>();

    SceneObject* canvas = ui::uiCanvas(root, "Canvas", kMenuSortOrder);
    menuBackdrop(canvas, 150);
    screenTitle(canvas, "CHOOSE YOUR TOP", -100, 64);
    selection->CoinsAmount = coinBadge(canvas);
    menuButton(canvas, "BackButton", vec2(110, -46), vec2(170, 60), "BACK", pal::strip, 26, vec2(0, 1))
        ->bind(selection, &PFM_PlayerSelection::BackButton);

    // A spotlight under the browsed top.
    SceneObject* stage = ui::uiElement(canvas, "Stage", ui::kCentre, vec2(0, 40), vec2(330, 330));
    auto* glow = stage->addComponent<ui::Image>(ui::Color{1, 1, 1, 0.06f});
    glow->setSprite("circle");
    glow->setRaycastTarget(false);
    SceneObject* players = ui::uiElement(canvas, "Players", ui::kCentre, vec2(0, 40), vec2(300, 300));
    selection->PlayersParent = players;

    const auto& looks = skins();
    const auto& ladder = playerLadder();
    // Skins and ladder steps are matched by index, so the order of both lists matters. The shorter
    // one sets the count: 8 skins and 6 steps would give 6 tops, with no read past either end.
    const std::size_t count = std::min(looks.size(), ladder.size());
    for (std::size_t i = 0; i < count; ++i) {
        PFM_PlayerSelection::PlayerAttributes p;
        p.PlayerName = looks[i].name;
        // All previews are placed on the same spot, one over the other; this loop hides none of
        // them.
        p.PlayerObject = buildTopPreview(players, looks[i].name.c_str(), looks[i], vec2(0), 260);
        p.PlayerInfo = unlockHint(ladder[i]);
        p.PurchaseType = ladder[i].purchase;
        p.VirtualItemPrice = ladder[i].price;
        p.LevelRequired = ladder[i].levelRequired;
        selection->Players.push_back(std::move(p));
    }

    // Locked: the top dimmed under a padlock badge.
    auto* dim = players->addComponent<ui::OpacityGroup>();
    dim->setBlocksRaycasts(false);
    // A child of the canvas rather than of `players`, so the opacity group that dims the tops
    // leaves the badge at full strength.
    SceneObject* badge = ui::uiElement(canvas, "LockBadge", ui::kCentre, vec2(0, 40), vec2(150, 56));
    auto* badgeBack = badge->addComponent<ui::Image>(ui::Color{0.05f, 0.06f, 0.1f, 0.92f});
    badgeBack->setSprite("pill");
    badgeBack->setRaycastTarget(false);
    ui::uiText(badge, "Label", ui::kCentre, vec2(0), vec2(150, 56), 28, "LOCKED")->setColor(pal::gold);
    // Sits on the root, not on the badge, so hiding the badge does not switch off the component
    // that controls it.
    auto* lock = root->addComponent<LockBadge>();
    lock->Selection = selection;
    lock->Badge = badge;
    lock->Dim = dim;

    // The arrows share the stage's height on the screen and stay clear of it: their inner edges
    // are 212 from the centre, the stage's 165.
    ui::Button* previous = menuButton(canvas, "PreviousButton", vec2(-260, 40), vec2(96, 96), "<", pal::plain, 52);
    previous->bind(selection, &PFM_PlayerSelection::SelectPrevious);
    ui::Button* next = menuButton(canvas, "NextButton", vec2(260, 40), vec2(96, 96), ">", pal::plain, 52);
    next->bind(selection, &PFM_PlayerSelection::SelectNext);
    selection->PreviousPlayer = previous;
    selection->NextPlayer = next;

    // The lines below the top are stacked by hand: the name spans -112 to -168, the hint -170 to
    // -214 and the buttons -222 to -302. Changing one height means moving its neighbours.
    ui::Text* name = ui::uiText(canvas, "PlayerName", ui::kCentre, vec2(0, -140), vec2(700, 56), 44, "");
    selection->PlayerName = name;

    // Where the locked player's hint goes, with its ways to unlock below it.
    SceneObject* info = ui::uiElement(canvas, "PlayerInfo", ui::kCentre, vec2(0, -192), vec2(640, 44));
    info->addComponent<ui::Image>(ui::Color{0, 0, 0, 0.35f})->setSprite("pill");
    selection->PlayerInfoText = ui::uiText(info, "PlayerInfoText", ui::kCentre, vec2(0), vec2(620, 40), 26, "");
    // The selection gets the pill as well as its text, so the two can be hidden together.
    selection->PlayerInfoObject = info;

    // One row for every way on: the selection shows only those that apply.
    SceneObject* row = ui::uiElement(canvas, "Actions", ui::kCentre, vec2(0, -262), vec2(1200, 80));
    // The buttons are all created at offset 0 and rely on this component to spread them. Four at
    // 280 wide take 1120 of the row's 1200.
    row->addComponent<CentredRow>();
    ui::Button* choose = menuButton(row, "ChooseButton", vec2(0), vec2(280, 80), "SELECT", pal::plain, 34);
    choose->bind(selection, &PFM_PlayerSelection::SelectPlayer);
    // Handed over as an object, like the play button below, while the purchase and video buttons
    // go over as Button pointers.
    selection->ChoosePlayer = &choose->object();
    ui::Button* play = menuButton(row, "PlayButton", vec2(0), vec2(280, 80), "PLAY", pal::go, 38);
    play->bind(selection, &PFM_PlayerSelection::PlayGame);
    play->setPrimary(true);
    selection->playButton = &play->object();

    // The built-in label stays empty because the button carries two pieces of its own: the word
    // left of the centre and the price right of it. The click is not bound here, unlike that of
    // the other three in the row.
    ui::Button* buy = menuButton(row, "PurchaseButton", vec2(0), vec2(280, 80), "", pal::go);
    ui::uiText(&buy->object(), "Label", ui::kCentre, vec2(-40, 0), vec2(120, 80), 34, "BUY");
    // Gold on the button's green is too faint to read: the price sits on a dark
    // pill, as the store's prices do.
    SceneObject* tag = ui::uiElement(&buy->object(), "PriceTag", ui::kCentre, vec2(60, 0), vec2(120, 52));
    auto* pill = tag->addComponent<ui::Image>(pal::strip);
    pill->setSprite("pill");
    pill->setRaycastTarget(false);
    ui::Text* price = ui::uiText(tag, "Price", ui::kCentre, vec2(0), vec2(120, 52), 32, "0");
    price->setColor(pal::gold);
    selection->PurchaseButton_Virtual = buy;
    selection->PurchaseAmount_Virtual = price;
    ui::Button* video = menuButton(row, "VideoUnlockButton", vec2(0), vec2(280, 80), "WATCH VIDEO", pal::video);
    video->bind(selection, &PFM_PlayerSelection::UnlockByAdPlayer);
    selection->adButtonUnlockPlayer = video;
    return root;
}

} // namespace content
