#include "content/launch/Launch.h"

#include "content/GameScenes.h"
#include "content/components/Autopilot.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/ui/MenuScript.h"
#include "mediation/consent/ConsentStep.h"
#include "mediation/core/Adwick.h"
#include "mediation/demo/DemoScene.h"
#include "mediation/settings/AWSettings.h"
#include "mediation/settings/AWSettingsLink.h"
#include "mediation/veltoads/VeltoAdsLink.h"
#include "sdk/consent/ChoiceCmp.h"
#include "sdk/native/LocalNotifications.h"
#include "sdk/native/NativeServices.h"
#include "shell/bootstrap/ProjectRecordStep.h"
#include "shell/core/GameManager.h"
#include "shell/settings/ShellSettingsLink.h"

namespace content {
namespace {

// The game's bodies of the start-up steps the shell leaves to it: consent
// (the mediation kit's step), the project record (the shell's bootstrap) and
// the mediation start (the mediation kit's facade).
void plugStartupSteps(shell::StartupSequence& startup, const Launch& launch, bool mediation, bool projectRecord) {
    if (launch.consent) {
        startup.plug(shell::StartupStep::Consent, [profile = *launch.consent](const shell::StartupStepControl& step) {
            sdk::consent::ChoiceCmp::SetProfile(profile);
            // A failed platform still lets the game start; only mediation waits for a completed step.
            mediation::BeginConsentStep([step](mediation::ConsentStepState) { step.complete(); });
        });
    }
    if (projectRecord) startup.plug(shell::StartupStep::ProjectRecord, shell::ProjectRecordStep());
    if (mediation) {
        startup.plug(shell::StartupStep::MediationStart, [](const shell::StartupStepControl& step) {
            // The stand-ins pause the app around full-screen ads as AdMob does on Apple devices.
            sdk::sim::SimSystem::get().setAppleDevice(mediation::AWSettings::GetPlatform() == shared::Platforms::Apple);
            // In place before the bootstrap's first fetch ends, which hands it the record's ad data.
            engine::WeakRef<mediation::Adwick> facade(mediation::Adwick::Create());
            step.proceed();
            step.whenComplete(shell::StartupStep::ProjectRecord, [step, facade] {
                // Without a project id the bootstrap never fetches: start on the shipped settings.
                if (mediation::Adwick* f = facade.get(); f && !f->WasAskedToStart()) f->Initialize({}, {});
                step.complete();
            });
        });
    }
}

} // namespace

Launch Launch::on(shell::Scenes scene) { return on(shell::sceneName(scene)); }

Launch Launch::on(std::string sceneName) {
    Launch launch;
    launch.firstScene = std::move(sceneName);
    return launch;
}

void Launch::applyProcessSettings() {
    if (!dataFolder.empty()) engine::DataFolder::setPath(dataFolder);
    if (logToFile && engine::DataFolder::ensureExists()) {
        const std::string path = engine::DataFolder::file("spintops.log").string();
        std::string why;
        if (!engine::DataFolder::keepsInside(path, engine::LinkUse::Through, &why))
            engine::Log::error("Log file " + path + " couldn't be opened: " + why);
        else if (!engine::Log::openFile(path))
            engine::Log::error("Log file " + path + " couldn't be opened");
    }
    if (!seed) seed = engine::Random::seedFromClock();
    engine::Random::seed(*seed);
    engine::Log::info("Random seed: " + std::to_string(*seed));
    // The stand-ins draw from streams of their own, from the same seed.
    standIns.seed = *seed;
}

void Launch::start(engine::Engine& engine, shell::StartupSequence& startup) const {
    const std::string first = firstScene.empty() ? shell::sceneName(shell::Scenes::SplashScreen) : firstScene;
    // Straight into a level, as a reload does: the game scene then opens on its gameplay.
    if (first == shell::sceneName(shell::Scenes::GamePlay)) shell::GameManager::Instance()->ReloadGame = true;
    // The demo screen fetches the record and starts the facade itself.
    const bool demo = first == mediation::kDemoSceneName;

    sdk::sim::SimSystem::install(engine, standIns);
    if (native) sdk::native::NativeServices::get().setProfile(*native);
    sdk::native::LocalNotifications::get().setPermissionAnswer(notificationPermission);
    // The two kits see each other's settings only through these links, so
    // they are in place before the kit settings are read.
    mediation::RegisterAWSettingsLink();
    mediation::RegisterVeltoAds();
    shell::RegisterShellSettingsLink();
    registerScenes(engine.scenes());
    plugStartupSteps(startup, *this, mediation && !demo, projectRecord && !demo);
    startup.setFirstScreen(first);
    startup.run();
}

bool Launch::addPlayerStandIns() const {
    if (autopilot) {
        engine::SceneObject* pilot = engine::createObject("Autopilot");
        pilot->addComponent<Autopilot>();
        engine::dontDestroyOnLoad(pilot);
    }
    return script.empty() || engine::ui::startMenuScript(script) != nullptr;
}

} // namespace content
