/*
 * Builds the main menu as one tree under a root that is returned inactive, so the caller decides
 * when it appears. PFM_MainMenu on the root receives most clicks directly; the settings dialogue
 * has its own component for its sliders and buttons, and RESET asks through a native alert first.
 * The menu component is also given the dialogues, the badges and the buttons that may be hidden.
 * Two FlowGrids then keep the remaining buttons together when some of them are hidden.
 */
#include "content/scenes/MainMenuScreen.h"

#include "content/components/FlowGrid.h"
#include "content/components/ScreenAnnouncer.h"
#include "content/data/Skins.h"
#include "content/scenes/MenuWidgets.h"
#include "content/scenes/TopPreview.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "sdk/native/NativeServices.h"
#include "shell/audio/PFM_GameSettings.h"
#include "shell/menus/PFM_MainMenu.h"

namespace content {

using namespace engine;
using shell::PFM_MainMenu;
namespace pal = engine::ui::palette;

namespace {

// The settings component lives on the dialogue's own root, and SAVE and CANCEL are bound to it
// rather than to the menu.
SceneObject* buildSettings(SceneObject* canvas) {
    ui::Dialogue d = menuDialogue(canvas, "SettingsScreen", "SETTINGS", {.panelSize = vec2(620, 400)});
    auto* settings = d.root->addComponent<shell::PFM_GameSettings>();
    ui::Slider* music = volumeSlider(d.panel, "MusicSlider", "MUSIC", vec2(0, 50));
    ui::Slider* sfx = volumeSlider(d.panel, "SFXSlider", "EFFECTS", vec2(0, -40));
    // SetMusicVolume takes no argument, so the slider's new value is dropped here and the
    // component is given the slider itself below. The weak reference turns a change into a no-op
    // once the component is gone.
    music->onValueChanged.add([ref = WeakRef<shell::PFM_GameSettings>(settings)](float) {
        if (auto* s = ref.get()) s->SetMusicVolume();
    });
    sfx->onValueChanged.add([ref = WeakRef<shell::PFM_GameSettings>(settings)](float) {
        if (auto* s = ref.get()) s->SetSFXVolume();
    });
    settings->MusicSlider = music;
    settings->SFXSlider = sfx;
    ui::Button* save = menuButton(d.panel, "SaveButton", vec2(-130, -140), vec2(220, 66), "SAVE", pal::go);
    save->bind(settings, &shell::PFM_GameSettings::SaveSettings);
    save->setPrimary(true);
    menuButton(d.panel, "CancelButton", vec2(130, -140), vec2(220, 66), "CANCEL")
        ->bind(settings, &shell::PFM_GameSettings::DiscardSettings);
    return d.root;
}

// Needs the menu because both answers are its methods: QUIT ends the game and STAY closes this
// dialogue.
SceneObject* buildExit(SceneObject* canvas, PFM_MainMenu* menu) {
    ui::Dialogue d = menuDialogue(canvas, "ExitScreen", "QUIT GAME?", {.panelSize = vec2(560, 320)});
    ui::uiText(d.panel, "Message", ui::kCentre, vec2(0, 10), vec2(500, 60), 28, "Your progress is saved.");
    menuButton(d.panel, "YesButton", vec2(-120, -100), vec2(200, 66), "QUIT", pal::plain)->bind(menu, &PFM_MainMenu::ExitGame);
    ui::Button* stay = menuButton(d.panel, "NoButton", vec2(120, -100), vec2(200, 66), "STAY", pal::go);
    stay->bind(menu, &PFM_MainMenu::CloseExitScreen);
    // The question opens on the safe answer.
    stay->setPrimary(true);
    return d.root;
}

} // namespace

SceneObject* buildMainMenuScreen() {
    SceneObject* root = createObject(kMainMenuScreen);
    // Switched off before any component is added, so neither the announcer nor the menu is enabled
    // while its references are still unset.
    root->setActive(false);
    root->addComponent<ScreenAnnouncer>("MainMenu");
    auto* menu = root->addComponent<PFM_MainMenu>();

    SceneObject* canvas = ui::uiCanvas(root, "Canvas", kMenuSortOrder);
    menuBackdrop(canvas, 230);
    screenTitle(canvas, "SPIN TOPS ARENA", -112, 88);
    ui::uiText(canvas, "Tagline", vec2(0.5f, 1), vec2(0, -188), vec2(900, 40), 28, "Last top standing wins")
        ->setColor({0.8f, 0.85f, 1, 0.9f});
    menu->CoinsAmount = coinBadge(canvas);
    menu->LevelAmount = levelBadge(canvas);

    // Two tops flank the way in.
    const auto& looks = skins();
    // Reads the first two skins by index, so the list must hold at least two. The offsets of -400
    // and 400 mirror each other around PLAY, which reaches 190 to each side.
    buildTopPreview(canvas, "LeftTop", looks[0], vec2(-400, 40), 170);
    buildTopPreview(canvas, "RightTop", looks[1], vec2(400, 40), 170);

    ui::Button* play = menuButton(canvas, "PlayButton", vec2(0, 20), vec2(380, 108), "PLAY", pal::go, 52);
    play->bind(menu, &PFM_MainMenu::PlayGame);
    play->setPrimary(true);
    const vec2 small(250, 72);
    ui::Button* tops = menuButton(canvas, "TopsButton", vec2(-270, -100), small, "TOPS");
    tops->bind(menu, &PFM_MainMenu::PlayerSelection);
    ui::Button* store = menuButton(canvas, "StoreButton", vec2(0, -100), small, "STORE", pal::gold);
    store->bind(menu, &PFM_MainMenu::OpenGameStore);
    store->object().getComponentInChildren<ui::Text>(true)->setColor({0.3f, 0.18f, 0.02f, 1});
    ui::Button* settings = menuButton(canvas, "SettingsButton", vec2(270, -100), small, "SETTINGS");
    settings->bind(menu, &PFM_MainMenu::OpenSettingsScreen);
    // Beside the balance it adds to; shown only while a video can be watched.
    ui::Button* free = menuButton(canvas, "FreeCoinsButton", vec2(-140, -112), vec2(220, 52), "FREE COINS", pal::video,
                                  24, vec2(1, 1));
    free->bind(menu, &PFM_MainMenu::FreeCoinsVideo);
    menu->FreeCoins = &free->object();
    ui::Button* share = menuButton(canvas, "ShareButton", vec2(-270, -190), small, "SHARE");
    share->bind(menu, &PFM_MainMenu::ShareGame);
    ui::Button* rate = menuButton(canvas, "RateButton", vec2(0, -190), small, "RATE US");
    rate->bind(menu, &PFM_MainMenu::RateGame);
    ui::Button* more = menuButton(canvas, "MoreGamesButton", vec2(270, -190), small, "MORE GAMES");
    more->bind(menu, &PFM_MainMenu::OpenMoreGames);
    ui::Button* reset = menuButton(canvas, "ResetButton", vec2(110, 50), vec2(170, 56), "RESET", pal::strip, 24, vec2(0, 0));
    // A reset cannot be undone: the player confirms it first ("Cancel" last, so Escape says no).
    reset->onClick.add([ref = WeakRef<PFM_MainMenu>(menu)] {
        sdk::native::NativeServices::get().ShowAlert(
            {"Reset Progress?",
             "Your coins, your level and the tops you unlocked will be lost.",
             {{"Reset",
               [ref] {
                   // The answer may come after the menu has been destroyed, so the alert holds a
                   // weak reference and checks it at the moment of the tap; with the menu gone,
                   // nothing is reset.
                   if (PFM_MainMenu* m = ref.get()) m->ResetGame();
               },
               /*destructive=*/true},
              {"Cancel", nullptr}}});
    });
    ui::Button* privacy = menuButton(canvas, "PrivacyButton", vec2(300, 50), vec2(170, 56), "PRIVACY", pal::strip, 24, vec2(0, 0));
    privacy->bind(menu, &PFM_MainMenu::PrivacyDialogue);
    menuButton(canvas, "ExitButton", vec2(-110, 50), vec2(170, 56), "EXIT", pal::strip, 24, vec2(1, 0))
        ->bind(menu, &PFM_MainMenu::OpenExitScreen);
    // A store build or the production stage hides some of these: the rest close up.
    auto* grid = canvas->addComponent<FlowGrid>();
    // Origin and step repeat the positions given to the buttons above: columns 270 apart, the
    // first row at -100 and the second at -100 - 90 = -190. Move a button there and these values
    // have to follow.
    grid->origin = vec2(0, -100);
    grid->step = vec2(270, 90);
    // The order of the cells is the reading order: TOPS, STORE, SETTINGS, then SHARE, RATE US,
    // MORE GAMES. When one is hidden, those after it move up a place.
    for (ui::Button* b : {tops, store, settings, share, rate, more}) grid->cells.emplace_back(&b->object());
    auto* corner = canvas->addComponent<FlowGrid>();
    // RESET's own place is the origin, and 110 + 190 = 300 is PRIVACY's. Without RESET, PRIVACY
    // takes 110; the row is not centred, so it stays in the left corner. EXIT hangs on the right
    // edge and is no part of this row.
    corner->origin = vec2(110, 50);
    corner->step = vec2(190, 0);
    corner->centred = false;
    corner->cells = {&reset->object(), &privacy->object()};
    // These are the buttons' objects, not their Button components, because hiding works on a whole
    // object. Each of the four is also a cell in one of the grids, which is what lets its
    // neighbours close the gap.
    menu->MainMenuUI.GameStore = &store->object();
    menu->MainMenuUI.RateUs = &rate->object();
    menu->MainMenuUI.MoreGames = &more->object();
    menu->MainMenuUI.Reset = &reset->object();

    // The dialogues are made after the buttons on the same canvas, so they are drawn over them.
    menu->SettingsScreen = buildSettings(canvas);
    SceneObject* exit = buildExit(canvas, menu);
    // The menu keeps the exit dialogue in two fields, and both have to point at the same object.
    menu->ExitScreen = exit;
    menu->MainMenuUI.ExitScreen = exit;
    return root;
}

} // namespace content
