#include "content/scenes/GamePlayScene.h"

#include "content/Layers.h"
#include "content/Tuning.h"
#include "content/arenas/Arenas.h"
#include "content/audio/Clips.h"
#include "content/audio/GameMixer.h"
#include "content/components/ScreenAnnouncer.h"
#include "content/scenes/MainMenuScreen.h"
#include "content/scenes/PlayerSelectionScreen.h"
#include "content/components/ActivateOnStart.h"
#include "content/data/BotNames.h"
#include "content/scenes/LevelUi.h"
#include "content/scenes/MatchHud.h"
#include "content/templates/TopTemplates.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/input/Joystick.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderers.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "match/arena/EnvironmentManager.h"
#include "match/cameras/cineCameraController.h"
#include "match/flow/CharacterManager.h"
#include "match/flow/GameplayManager.h"
#include "match/hazard/ExplosionEvent.h"
#include "match/hazard/ExplosionManager.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/core/GameManager.h"
#include "shell/flow/PFM_InterfaceController.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/settings/PFMSettings.h"

namespace content {

using namespace engine;
using namespace match;

namespace {

// The level's end: coins per level number on a win (the base amount on a
// loss), the pause before the result dialogue, the revive offer's seconds.
constexpr int kLevelRewardCoins = 10;
constexpr float kLevelEndDelay = 2.0f;
constexpr int kReviveCountdown = 5;
// A revive paid with gems instead of the video, and the protection it brings.
constexpr int kReviveGems = 1;
constexpr float kReviveProtectSeconds = 2.0f;

SceneObject* node(SceneObject* parent, const char* name, vec3 pos = vec3(0)) {
    SceneObject* o = createObject(name, parent);
    o->transform().setLocalPosition(pos);
    return o;
}

void buildEnvironment() {
    SceneObject* env = node(nullptr, "Environment");
    auto* manager = env->addComponent<EnvironmentManager>();
    SceneObject* arenas = node(env, "Arenas");
    auto material = arenaZeroMaterial();
    for (int i = 0; i < kArenaCount; ++i) {
        SceneObject* a = buildArena(i, arenas);
        manager->arenaModels.emplace_back(a);
        if (i == 0) {
            if (auto* floor = a->transform().find("Floor")) floor->object().getComponent<MeshRenderer>()->material = material;
        }
    }
    manager->ArenaMaterial = material;
    manager->Textures = arenaZeroTextures();
    SceneObject* scenery = node(env, "Scenery");
    for (int i = 0; i < kSceneryCount; ++i) manager->SurroundingEnvironments.emplace_back(buildScenery(i, scenery));
}

struct Cameras {
    SceneObject* follow;
};

Cameras buildCameras() {
    SceneObject* main = node(nullptr, "Main Camera", vec3(0, 30, -24));
    main->setTag("MainCamera");
    main->transform().lookAt(vec3(0, tuning::kFloorHeight, 0));
    main->addComponent<Camera>()->fieldOfView = 55;

    SceneObject* rig = node(nullptr, "CameraRig");
    auto* ctrl = rig->addComponent<cineCameraController>();

    SceneObject* intro = node(rig, "IntroCam", vec3(0, 32, -26));
    intro->transform().lookAt(vec3(0, tuning::kFloorHeight, 0));
    auto* introCam = intro->addComponent<VirtualCamera>();
    introCam->priority = 5;
    introCam->fieldOfView = 55;

    SceneObject* follow = node(rig, "FollowCam");
    follow->transform().setRotation(math::euler({52, 0, 0}));
    auto* followCam = follow->addComponent<VirtualCamera>();
    followCam->priority = 10;
    followCam->bodyOffset = vec3(0, 10, -8);
    followCam->damping = vec3(0.35f);
    followCam->fieldOfView = 58;
    ctrl->followCamera = followCam;

    SceneObject* win = node(rig, "WinCam");
    auto* winCam = win->addComponent<VirtualCamera>();
    winCam->priority = 20;
    winCam->bodyOffset = vec3(0, 3.5f, -6);
    winCam->damping = vec3(0.8f);
    winCam->fieldOfView = 45;
    ctrl->GameWinCamera = winCam;
    win->setActive(false);
    return {follow};
}

// The hazard: a crosshair that wanders at floor height, locks, and sets off the blast.
void buildHazard(SceneObject* parent) {
    SceneObject* mover = node(parent, "Explosion", vec3(0, tuning::kFloorHeight, 0));

    // On the floor, where the tops' tips are: the blast's centre, so it throws
    // standing tops outward, not up.
    SceneObject* crosshair = node(mover, "Crosshair", vec3(0, 0.02f, 0));
    auto* sprite = crosshair->addComponent<SpriteRenderer>();
    sprite->shape = SpriteShape::Crosshair;
    // At rest the marker spans what the blast will reach.
    sprite->size = 2 * tuning::kBlastRadius;
    sprite->color = {1, 0.25f, 0.2f, 0.9f};
    crosshair->addComponent<ExplosionEvent>();
    auto* anim = crosshair->addComponent<Animator>();
    AnimationClip idle("Idle", 1.0f, true);
    idle.scaleKey("", 0, vec3(1)).scaleKey("", 0.5f, vec3(1.15f)).scaleKey("", 1.0f, vec3(1));
    // The lock-on closes in on the blast's own reach; the blast comes once the
    // sphere has grown (4 s + 1 s).
    AnimationClip lock("Lock", 5.6f, false);
    lock.scaleKey("", 0, vec3(2.0f)).scaleKey("", 5.2f, vec3(1.0f)).event(5.2f, "OnExplode");
    anim->addState("Idle", idle);
    anim->addState("Lock", lock);
    anim->findState("Idle")->addTransition("Lock").whenBool("Explode", true);
    anim->findState("Lock")->addTransition("Idle").whenBool("Explode", false);
    anim->bindEvent("OnExplode", &ExplosionEvent::OnExplode);

    SceneObject* blast = node(mover, "Blast");
    blast->setLayer(kHazardLayer);
    auto* sphere = blast->addComponent<SphereCollider>(tuning::kBlastRadius);
    sphere->setIsTrigger(true);
    sphere->setEnabled(false);
    auto* sfx = blast->addComponent<AudioSource>();
    sfx->setClip(clips::blast());
    sfx->setOutputGroup(effectsGroup());
    sfx->setPlayOnAwake(false);

    SceneObject* effect = node(mover, "ExplosionEffect");
    auto* fx = effect->addComponent<ParticleEmitter>();
    fx->effect = ParticleEffect::Blast;
    fx->radius = tuning::kBlastRadius; // the trigger's reach, as drawn
    fx->duration = 1.2f;
    fx->color = {1, 0.55f, 0.15f, 1};
    effect->setActive(false);

    auto* manager = blast->addComponent<ExplosionManager>();
    manager->Crosshair = crosshair;
    manager->Explosion_t = blast;
    manager->Explosion_Parent = mover;
    manager->ExplosionEffect = effect;
    manager->CrosshairAnim = anim;
}

// The scene's three screens under the interface controller. The controller
// wakes on the first frame, once every component built here has started (the
// arena must have collected its spawn points before a level's lobby reads them).
void buildScreens(SceneObject* gameplay) {
    SceneObject* menu = buildMainMenuScreen();
    SceneObject* selection = buildPlayerSelectionScreen();
    SceneObject* controller = node(nullptr, "InterfaceController");
    controller->setActive(false);
    auto* screens = controller->addComponent<shell::PFM_InterfaceController>();
    screens->MainMenu = menu;
    screens->PlayerSelection = selection;
    screens->GamePlay = gameplay;
    node(nullptr, "ScreensStarter")->addComponent<ActivateOnStart>()->target = controller;
}

} // namespace

void buildGamePlayScene(Scene&) {
    // A level left from its result or pause screen would reload at that
    // screen's slow time scale; the kit's scene flow will own this step.
    Time::setTimeScale(shell::PFMSettings::GetDefaultTimeScale());
    buildEnvironment();
    Cameras cams = buildCameras();
    node(nullptr, "Joystick")->addComponent<Joystick>();

    // Everything that starts the match waits in an inactive object until the arena is ready.
    SceneObject* gameplay = node(nullptr, "Gameplay");
    gameplay->setActive(false);
    MatchHud hud = buildMatchHud(gameplay);

    // The level controller comes first so the match finds it when it reports.
    auto* level = node(gameplay, "LevelController")->addComponent<shell::PFM_GamePlay>();
    level->EnableScoring = true;
    level->EnableRewardSystem = true;
    level->GameReward.RewardType = shared::CurrencyTypes::Coins;
    level->GameReward.BaseAmount = kLevelRewardCoins;
    level->GameReward.MultiplierCondition = shared::RewardMultipliers::Level;
    level->GameWinDelay = kLevelEndDelay;
    level->GameLooseDelay = kLevelEndDelay;
    level->EnableReviveSystem = true;
    level->ReviveCountdown = kReviveCountdown;
    level->ReviveGemPrice = kReviveGems;
    level->LevelText = hud.levelText;
    level->ScorePanel = hud.scorePanel;
    level->ScoreText = hud.scoreText;
    level->RemainingPlayersText = hud.playersText;
    // The win has its victory fanfare from the match; a loss gets the shell's sting.
    auto won = std::make_shared<bool>(false);
    level->OnLevelWon.add([won] {
        *won = true;
        if (GameplayManager* gm = GameplayManager::Instance()) gm->Victory();
    });
    level->OnLevelEnded.add([won] {
        for (ExplosionManager* e : findAll<ExplosionManager>()) e->DeactivateExplosion();
        if (!*won) {
            if (auto* sfx = shell::PFM_SFXController::Instance()) sfx->PlaySingleSFX(shell::SoundType::LevelFailed);
        }
        *won = false;
    });
    level->OnLevelLeaving.add([] {
        if (CharacterManager* cm = CharacterManager::Instance()) cm->EndCharacters();
    });
    level->OnLevelRevived.add([] {
        for (ExplosionManager* e : findAll<ExplosionManager>()) e->ReactivateExplosion();
    });
    level->CanRevive = [] {
        CharacterManager* cm = CharacterManager::Instance();
        return cm && cm->CanRevivePlayer();
    };
    SceneObject* levelUi = buildLevelUi(gameplay, *level);
    levelUi->getComponent<ReviveOffer>()->BringBack = [] {
        CharacterManager* cm = CharacterManager::Instance();
        return cm && cm->RevivePlayer(kReviveProtectSeconds);
    };


    SceneObject* match = node(gameplay, "Match");
    auto* audio = match->addComponent<AudioSource>();
    audio->setPlayOnAwake(false);
    audio->setOutputGroup(effectsGroup());
    auto* characters = match->addComponent<CharacterManager>();
    characters->PlayerPrefab = Resources::loadTemplate(kPlayerTopTemplate);
    characters->AIPrefab = Resources::loadTemplate(kBotTopTemplate);
    characters->CharacterNames = botNames();
    characters->AICount = tuning::kBotCount;
    characters->LogField = hud.lobbyLog;
    characters->virtualCameraFollow = cams.follow;
    characters->FloorLayers = LayerMask::layer(kArenaLayer);
    characters->ProtectionBadge = hud.protectionBadge;
    characters->ProtectionLabel = hud.protectionText;

    // The player's slot is the match itself, which spawns the player's top in its lobby.
    level->Players.push_back({match});

    auto* flow = match->addComponent<GameplayManager>();
    flow->StartupObject = hud.countdownPanel;
    flow->CountDown = hud.countdownText;
    flow->TimerStart = clips::countdownTick();
    flow->TimerEnd = clips::countdownGo();
    flow->VictorySound = clips::victory();
    flow->KillAnim = hud.killAnimator;
    flow->KillLog = hud.killText;

    buildHazard(gameplay);

    gameplay->addComponent<ScreenAnnouncer>("GamePlay");
    buildScreens(gameplay);
}

void pauseRunningLevel() {
    if (shell::PFM_GamePlay* level = shell::GameManager::Instance()->GC.get()) level->PauseGame();
}

} // namespace content
