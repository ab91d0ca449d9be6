#include "content/Startup.h"

#include "content/Layers.h"
#include "content/components/Autopilot.h"
#include "engine/ui/MenuScript.h"
#include "engine/core/Objects.h"
#include "content/scenes/GamePlayScene.h"
#include "content/scenes/HarnessScene.h"
#include "content/scenes/SplashScene.h"
#include "content/templates/TopTemplates.h"
#include "engine/Engine.h"
#include "mediation/consent/ConsentStep.h"
#include "mediation/core/Adwick.h"
#include "mediation/demo/DemoScene.h"
#include "mediation/settings/AWSettings.h"
#include "mediation/settings/AWSettingsLink.h"
#include "mediation/veltoads/VeltoAdsLink.h"
#include "sdk/consent/ChoiceCmp.h"
#include "sdk/sim/SimSystem.h"
#include "sdk/native/LocalNotifications.h"
#include "shell/bootstrap/ProjectRecordStep.h"
#include "shell/core/GameManager.h"
#include "shell/settings/ShellSettingsLink.h"

namespace content {

using shell::sceneName;
using shell::Scenes;

void registerScenes(engine::SceneManager& scenes) {
    registerLayers();
    registerTopTemplates();
    scenes.registerScene(sceneName(Scenes::SplashScreen), buildSplashScene);
    scenes.registerScene(sceneName(Scenes::GamePlay), buildGamePlayScene);
    scenes.registerScene(kHarnessScene, buildHarnessScene);
    scenes.registerScene(mediation::kDemoSceneName, mediation::BuildDemoScene);
}

std::optional<std::string> developerScene(const std::string& option) {
    if (option == "harness") return std::string(kHarnessScene);
    if (option == "demo") return std::string(mediation::kDemoSceneName);
    return std::nullopt;
}

std::vector<std::string> developerSceneOptions() { return {"harness", "demo"}; }

bool addPlayerStandIns(bool autopilot, const std::string& script) {
    if (autopilot) {
        engine::SceneObject* pilot = engine::createObject("Autopilot");
        pilot->addComponent<Autopilot>();
        engine::dontDestroyOnLoad(pilot);
    }
    return script.empty() || engine::ui::startMenuScript(script) != nullptr;
}

void plugStartupSteps(shell::StartupSequence& startup, const StartOptions& options) {
    if (options.consent) {
        startup.plug(shell::StartupStep::Consent, [profile = *options.consent](const shell::StartupStepControl& step) {
            sdk::consent::ChoiceCmp::SetProfile(profile);
            // A failed platform still lets the game start; only mediation waits for a completed step.
            mediation::BeginConsentStep([step](mediation::ConsentStepState) { step.complete(); });
        });
    }
    if (options.projectRecord) startup.plug(shell::StartupStep::ProjectRecord, shell::ProjectRecordStep());
    if (options.mediation) {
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

void startGame(engine::Engine& engine, shell::StartupSequence& startup, Scenes firstScreen,
               const StartOptions& options) {
    // Straight into a level, as a reload does: the game scene then opens on its gameplay.
    if (firstScreen == Scenes::GamePlay) shell::GameManager::Instance()->ReloadGame = true;
    startGame(engine, startup, sceneName(firstScreen), options);
}

void startGame(engine::Engine& engine, shell::StartupSequence& startup, const std::string& firstScreen,
               const StartOptions& given) {
    StartOptions options = given;
    if (firstScreen == mediation::kDemoSceneName) {
        // The demo screen fetches the record and starts the facade itself.
        options.mediation = false;
        options.projectRecord = false;
    }
    // The two kits see each other's settings only through these links, so
    // they are in place before the kit settings are read.
    mediation::RegisterAWSettingsLink();
    mediation::RegisterVeltoAds();
    shell::RegisterShellSettingsLink();
    registerScenes(engine.scenes());
    sdk::native::LocalNotifications::get().setPermissionAnswer(options.notificationPermission);
    plugStartupSteps(startup, options);
    startup.setFirstScreen(firstScreen);
    startup.run();
}


} // namespace content
