/*
 * Puts the shell's level controller on a screen of plain buttons, with the displays and result
 * dialogues it needs and no match behind it. Clicks on the main column go to PFM_Demo, while AGAIN
 * and the toast buttons go to HarnessControls; both components sit on the scene's root. The
 * controller is created switched off, is handed its panels, texts and dialogues one by one, and is
 * switched on as the last step. Three canvases with rising sort orders keep the result dialogues
 * over the main screen and the toast buttons over both.
 */
#include "content/scenes/HarnessScene.h"

#include "content/components/ScreenAnnouncer.h"
#include "content/scenes/MenuWidgets.h"
#include "content/scenes/SplashScene.h"
#include "content/scenes/StoreView.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/time/Time.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/harness/LeaderboardPlayer.h"
#include "shell/harness/PFM_Demo.h"
#include "shell/notifications/NotificationSystem.h"
#include "shell/settings/PFMSettings.h"

namespace content {

using namespace engine;
namespace pal = engine::ui::palette;

namespace {

// The harness's own operations beyond PFM_Demo's: toasts, and a fresh level.
class HarnessControls final : public Component {
public:
    // The time scale is global and not part of this scene's objects, so a value left by whatever
    // ran before would carry over. Setting it on enable gives each load of the harness the default
    // pace.
    void onEnable() override { Time::setTimeScale(shell::PFMSettings::GetDefaultTimeScale()); }
    void ToastTop() {
        shell::NotificationSystem::ShowToast("A toast at the top", shell::NotificationType::Info,
                                             shell::NotificationPosition::Top);
    }
    void ToastBottom() {
        shell::NotificationSystem::ShowToast("A warning at the bottom", shell::NotificationType::Warning,
                                             shell::NotificationPosition::Bottom);
    }
    // Loading the scene again by name builds a new controller and new displays, so no field of the
    // finished level has to be reset by hand.
    void Restart() { Engine::get().scenes().loadScene(kHarnessScene); }
};

// The size is fixed at 300 by 60 and callers step y by 75, which leaves 15 units between
// neighbours. A new button should keep to that step: 225, 150, 75, 0, -75, -150, -225.
ui::Button* harnessButton(SceneObject* parent, const char* name, float y, const char* label, ui::Color colour = pal::plain) {
    return ui::uiButton(parent, name, vec2(0, y), vec2(300, 60), label,
                        {.color = colour, .fontSize = 26, .sprite = "rounded"});
}

// Lays a caption and its value side by side around the offset: each is 200 wide and centred 110 to
// one side, so a gap of 20 stays in the middle. Only the value is returned, because that is the
// part the controller is given; the caption takes the same name with "Caption" added, which keeps
// the two children apart.
ui::Text* labelled(SceneObject* parent, const char* name, vec2 offset, const char* caption) {
    ui::uiText(parent, (std::string(name) + "Caption").c_str(), ui::kCentre, offset + vec2(-110, 0), vec2(200, 48), 28,
               caption)
        ->setAlignment(ui::TextAlignment::MiddleLeft);
    ui::Text* value = ui::uiText(parent, name, ui::kCentre, offset + vec2(110, 0), vec2(200, 48), 34, "0");
    value->setColor(pal::gold);
    return value;
}

// Win and loss share this layout and the same AGAIN action, and differ in name, title and colour.
// The caller keeps the returned root to hand to the controller.
ui::Dialogue resultDialogue(SceneObject* canvas, const char* name, const char* title, ui::Color colour,
                            HarnessControls* controls) {
    ui::Dialogue d = menuDialogue(canvas, name, title, {.titleColor = colour, .panelSize = vec2(520, 340)});
    ui::Button* again = harnessButton(d.panel, "AgainButton", -110, "AGAIN", pal::go);
    again->bind(controls, &HarnessControls::Restart);
    again->setPrimary(true);
    return d;
}

// Creates the three parts of the row and stores each in PlayerProperties before SetupUI is called,
// so that call has to stay last. The score is a fixed sample text.
void buildLeaderboardRow(SceneObject* parent) {
    SceneObject* row = ui::uiElement(parent, "LeaderboardRow", ui::kCentre, vec2(0, -150), vec2(460, 70));
    row->addComponent<ui::Image>(pal::strip)->setSprite("pill");
    auto* player = row->addComponent<shell::LeaderboardPlayer>();
    // The picture hangs on the row's left edge and the score on its right edge, so both stay at
    // their ends if the row's width of 460 changes.
    SceneObject* picture = ui::uiElement(row, "PlayerImage", vec2(0, 0.5f), vec2(40, 0), vec2(50, 50));
    auto* image = picture->addComponent<ui::Image>(ui::Color{0.9f, 0.3f, 0.3f, 1});
    image->setSprite("circle");
    player->PlayerProperties.PlayerImage = image;
    ui::Text* name = ui::uiText(row, "PlayerName", ui::kCentre, vec2(-20, 0), vec2(250, 56), 30, "-");
    name->setAlignment(ui::TextAlignment::MiddleLeft);
    player->PlayerProperties.PlayerName = name;
    ui::Text* score = ui::uiText(row, "PlayerScore", vec2(1, 0.5f), vec2(-60, 0), vec2(100, 56), 30, "1200");
    score->setColor(pal::gold);
    player->PlayerProperties.PlayerScore = score;
    player->SetupUI("YOU");
}

} // namespace

void buildHarnessScene(Scene&) {
    // After a restart the controller from the earlier load may still exist; the check keeps a
    // second one from being built beside it.
    if (!shell::PFM_SFXController::Instance()) buildSoundController();
    buildStore();
    SceneObject* root = createObject(kHarnessRoot);
    root->addComponent<ScreenAnnouncer>("Harness");
    auto* controls = root->addComponent<HarnessControls>();
    auto* demo = root->addComponent<shell::PFM_Demo>();

    SceneObject* canvas = ui::uiCanvas(root, "Canvas", kMenuSortOrder);
    menuBackdrop(canvas, 120);
    screenTitle(canvas, "KIT TEST HARNESS", -60, 56);

    SceneObject* buttons = ui::uiElement(canvas, "Buttons", vec2(0, 0.5f), vec2(220, -30), vec2(320, 520));
    harnessButton(buttons, "ScoreButton", 225, "SCORE +10")->bind(demo, &shell::PFM_Demo::AddScore);
    harnessButton(buttons, "SublevelButton", 150, "SUB-LEVEL")->bind(demo, &shell::PFM_Demo::UpdateSublevel);
    harnessButton(buttons, "WinButton", 75, "WIN", pal::go)->bind(demo, &shell::PFM_Demo::GameWin);
    harnessButton(buttons, "LooseButton", 0, "LOSS", pal::danger)->bind(demo, &shell::PFM_Demo::GameLoose);
    ui::Button* store = harnessButton(buttons, "StoreButton", -75, "STORE", pal::gold);
    store->bind(demo, &shell::PFM_Demo::OpenStore);
    // Gold is a light face, so the caption gets a dark brown. The text sits on a child of the
    // button, hence the search through the children.
    store->object().getComponentInChildren<ui::Text>(true)->setColor({0.3f, 0.18f, 0.02f, 1});

    // The level controller's displays, as a game's HUD would hold them.
    SceneObject* level = ui::uiElement(canvas, "Level", ui::kCentre, vec2(180, 20), vec2(520, 420));
    level->addComponent<ui::Image>(pal::panel)->setSprite("rounded");
    SceneObject* scorePanel = ui::uiElement(level, "ScorePanel", ui::kCentre, vec2(0, 140), vec2(460, 56));
    ui::Text* score = labelled(scorePanel, "Score", vec2(0), "SCORE");
    SceneObject* subLevels = ui::uiElement(level, "SubLevelPanel", ui::kCentre, vec2(0, 40), vec2(460, 110));
    ui::Text* current = labelled(subLevels, "SubCurrentLevel", vec2(0, 30), "LEVEL");
    ui::Text* next = labelled(subLevels, "SubNextLevel", vec2(0, -10), "NEXT");
    SceneObject* bar = ui::uiElement(subLevels, "Progress", ui::kCentre, vec2(0, -48), vec2(420, 18));
    bar->addComponent<ui::Image>(ui::Color{0.2f, 0.23f, 0.32f, 1})->setSprite("pill");
    SceneObject* fillObject = ui::uiElement(bar, "Fill", ui::kCentre, vec2(0), vec2(420, 18));
    auto* fill = fillObject->addComponent<ui::Image>(pal::gold);
    // A filled image draws just a share of itself, so progress can be shown by changing that share
    // while the bar keeps its 420 by 18 rectangle.
    fill->setType(ui::ImageType::Filled);
    fill->setRaycastTarget(false);
    ui::Text* players = labelled(level, "RemainingPlayers", vec2(0, -70), "PLAYERS");
    buildLeaderboardRow(level);

    // The player the level controller looks after; nothing plays here.
    SceneObject* player = createObject("HarnessPlayer", root);
    // Wired before it starts: enabling it runs its set-up at once.
    SceneObject* levelObject = createObject("LevelController", root);
    // This has to come before addComponent: on an active object the set-up would run with no
    // player in the list and no panels assigned. The object stays off until the end of the
    // function.
    levelObject->setActive(false);
    auto* controller = levelObject->addComponent<shell::PFM_GamePlay>();
    controller->Players.push_back({player});
    controller->EnableScoring = true;
    controller->EnableSublevelSystem = true;
    controller->TotalSubLevels = 3;
    controller->EnableRewardSystem = true;
    controller->GameReward.BaseAmount = 10;
    controller->GameWinDelay = 0.5f;
    controller->GameLooseDelay = 0.5f;
    controller->ScorePanel = scorePanel;
    controller->ScoreText = score;
    controller->RemainingPlayersText = players;
    controller->SubLevelPanel = subLevels;
    controller->SubCurrentLevel = current;
    controller->SubNextLevel = next;
    controller->SubLevelProgress = fill;

    // One above the main canvas, so an open result covers the level panel, and one below the toast
    // canvas.
    SceneObject* dialogues = ui::uiCanvas(root, "Dialogues", kMenuSortOrder + 1);
    ui::Dialogue win = resultDialogue(dialogues, "GameWinDialogue", "VICTORY!", pal::gold, controls);
    ui::Dialogue loss = resultDialogue(dialogues, "GameLooseDialogue", "ELIMINATED", pal::danger, controls);
    // A child of the canvas rather than of a dialogue, so that a win and a loss can share it; made
    // after both, it is drawn over either. It spans y from 46 down to -26, and AGAIN begins at
    // -80, so the button stays free.
    SceneObject* reward = ui::uiElement(dialogues, "RewardPanel", ui::kCentre, vec2(0, 10), vec2(360, 72));
    reward->addComponent<ui::Image>(pal::strip);
    ui::Text* amount = ui::uiText(reward, "RewardText", ui::kCentre, vec2(-60, 0), vec2(200, 64), 46, "0");
    amount->setColor(pal::gold);
    ui::uiText(reward, "Label", ui::kCentre, vec2(90, 0), vec2(160, 64), 30, "COINS");
    reward->setActive(false);
    controller->GameWinDialogue = win.root;
    controller->GameLooseDialogue = loss.root;
    controller->RewardPanel = reward;
    controller->RewardText = amount;

    // Toasts are tried over the result dialogues too: their buttons sit above those.
    SceneObject* toasts = ui::uiCanvas(root, "Toasts", kMenuSortOrder + 2);
    // Same anchor, offset and size as the column on the main canvas, so -150 and -225 carry on
    // below STORE at -75 and the two canvases look like one list.
    SceneObject* toastButtons = ui::uiElement(toasts, "Buttons", vec2(0, 0.5f), vec2(220, -30), vec2(320, 520));
    harnessButton(toastButtons, "ToastTopButton", -150, "TOAST TOP")->bind(controls, &HarnessControls::ToastTop);
    harnessButton(toastButtons, "ToastBottomButton", -225, "TOAST BOTTOM")->bind(controls, &HarnessControls::ToastBottom);
    // Runs the controller's set-up. A field that the set-up reads must be assigned above this
    // line.
    levelObject->setActive(true);
}

} // namespace content
