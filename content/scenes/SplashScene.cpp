/*
 * Sets up the first scene: a logging component, the long-lived services (sound, back key, store,
 * reminder) and the splash picture itself. The builders create an object, add the shell's
 * component and fill its public fields, after which the component runs on its own. The sound and
 * reminder builders can also be called separately, without the splash. The splash screen is built
 * last, once the services are there.
 */
#include "content/scenes/SplashScene.h"

#include <string>

#include "content/audio/Clips.h"
#include "content/audio/GameMixer.h"
#include "content/components/BackKey.h"
#include "content/components/ScreenAnnouncer.h"
#include "content/data/ReminderMessages.h"
#include "content/scenes/MenuWidgets.h"
#include "content/scenes/StoreView.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Objects.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shared/SharedEnums.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/flow/PFM_SplashScreen.h"
#include "shell/notifications/PFM_NotificationManager.h"
#include "shell/settings/PFMSettings.h"

namespace content {
namespace {

// Announces the build and keeps a heartbeat so headless runs show the loop is alive.
class BootBanner final : public engine::Component {
public:
    void start() override {
        engine::Log::info(std::string(engine::AppInfo::productName()) + " " + std::string(engine::AppInfo::version()) +
                          " started");
        startRoutine(heartbeat());
    }

private:
    engine::Routine heartbeat() {
        // The wait suspends the routine, so the endless loop does not hold up the frame. The
        // figure is counted from beats and not read from a clock: the first line comes after ten
        // seconds and says 10, the sixth says 60.
        for (int beat = 1;; ++beat) {
            co_await engine::WaitForSeconds{10};
            engine::Log::info("Running: " + std::to_string(beat * 10) + " s of game time");
        }
    }
};

void buildSplashScreen();

} // namespace

void buildReminder() {
    // Kept for the process, like the store.
    if (shell::PFM_NotificationManager::Instance()) return;
    engine::SceneObject* o = engine::createObject("NotificationManager");
    auto* reminder = o->addComponent<shell::PFM_NotificationManager>();
    reminder->TimeValue = kReminderHours;
    reminder->Messages = reminderMessages();
    // Comes after the two assignments, so that the hours and messages are already in place when it
    // runs.
    reminder->UpdateTitleValue();
}

void buildSoundController() {
    using namespace engine;
    SceneObject* o = createObject("SFXController");
    // Two sources on one object keep music and effects apart: the first loops and feeds the music
    // group, the second plays single sounds through the effects group. Each can then be mixed on
    // its own, and a click does not cut the music off.
    auto* music = o->addComponent<AudioSource>();
    music->setLoop(true);
    // Neither source starts by itself; the controller decides when something is heard.
    music->setPlayOnAwake(false);
    // Music and clicks play on while a dialogue slows the world down.
    music->setUnscaledTime(true);
    music->setOutputGroup(musicGroup());
    auto* effects = o->addComponent<AudioSource>();
    effects->setPlayOnAwake(false);
    effects->setUnscaledTime(true);
    effects->setOutputGroup(effectsGroup());
    auto* c = o->addComponent<shell::PFM_SFXController>();
    c->SoundFadeDuration = 0.5f;
    c->SplashScreen = clips::splashJingle();
    c->MenusMusic = clips::menuMusic();
    c->GamePlayMusic = clips::gameplayMusic();
    c->MenusMusicVolume = 1.0f;
    // Music during play is set to little more than half the menu level.
    c->GamePlayVolume = 0.55f;
    c->LevelComplete = clips::victory();
    c->LevelFailed = clips::levelFailed();
    c->CountDown = clips::countdownTick();
    c->ButtonPress = clips::buttonPress();
    c->VirtualItemPurchase = clips::purchase();
    // The order matters here: music goes to the background field and effects to the other.
    // Swapped, the clicks would land on the looping source.
    c->BGAudioSource = music;
    c->SFXAudioSource = effects;
    c->SoundMixer = gameMixer();
}

namespace {

void buildSplashScreen() {
    using namespace engine;
    SceneObject* root = createObject("SplashScreen");
    root->addComponent<ScreenAnnouncer>("Splash");
    SceneObject* canvas = ui::uiCanvas(root, "Canvas", kMenuSortOrder);
    SceneObject* back = ui::createUiObject("Background", canvas);
    back->getComponent<ui::RectTransform>()->stretchToParent();
    // Fully opaque, unlike the menu backdrop, so nothing behind the splash shows through.
    back->addComponent<ui::Image>(ui::Color{0.03f, 0.035f, 0.08f, 1});

    // The label's logo: its ring colour around a lighter disc, as drawn in the kit's logos.
    SceneObject* logo = ui::uiElement(canvas, "BrandLogo", ui::kCentre, vec2(0, 90), vec2(200, 200));
    // No colour is chosen here, since the image is passed to the splash component as BrandLogo
    // below. The white disc on top is at 45 percent, so it lightens whatever colour the ring has.
    auto* ring = logo->addComponent<ui::Image>();
    ring->setSprite("circle");
    SceneObject* disc = ui::uiElement(logo, "Disc", ui::kCentre, vec2(0), vec2(120, 120));
    auto* inner = disc->addComponent<ui::Image>(ui::Color{1, 1, 1, 0.45f});
    inner->setSprite("circle");
    std::string brand = shared::ToString(shell::PFMSettings::GetBrand());
    // The cast is needed because toupper is undefined for negative values, which a plain char can
    // hold. Letters are converted byte by byte, so this suits single-byte text only.
    for (char& ch : brand) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    ui::uiText(canvas, "Brand", ui::kCentre, vec2(0, -60), vec2(800, 70), 54, brand.c_str());
    ui::uiText(canvas, "Presents", ui::kCentre, vec2(0, -120), vec2(800, 40), 28, "presents")
        ->setColor({0.75f, 0.8f, 0.95f, 0.9f});
    ui::uiText(canvas, "Game", ui::kCentre, vec2(0, -190), vec2(1000, 80), 64,
               std::string(AppInfo::productName()).c_str())
        ->setColor(ui::palette::gold);

    auto* splash = root->addComponent<shell::PFM_SplashScreen>();
    splash->WaitTime = 3;
    splash->BrandLogo = ring;
}

} // namespace

// The scene argument goes unused because objects are made through createObject.
void buildSplashScene(engine::Scene&) {
    engine::createObject("Boot")->addComponent<BootBanner>();
    buildSoundController();
    engine::SceneObject* back = engine::createObject("BackKey");
    back->addComponent<BackKey>();
    // Keeps the back key's object through later scene loads, so it has to be created only once,
    // here.
    engine::dontDestroyOnLoad(back);
    // This and the reminder return early if their manager already exists, so running the scene
    // again keeps the first ones.
    buildStore();
    buildReminder();
    // The project bootstrap (PFM_Initializer) joins the splash here: it
    // survives scene loads like the sound controller.
    buildSplashScreen();
}

} // namespace content
