#pragma once
// How this game starts: its scenes registered, its own steps plugged into the
// shell's start-up sequence (shell/startup/StartupSequence.h), and the
// sequence run up to the first screen.

#include <optional>
#include <string>

#include "engine/scene/SceneManager.h"
#include "shell/core/Scenes.h"
#include <vector>

#include "sdk/consent/ConsentProfile.h"
#include "sdk/native/LocalNotificationTypes.h"
#include "shell/startup/StartupSequence.h"

namespace engine {
class Engine;
}

namespace content {

// Registers every scene of the game, and the layers and templates they use.
// Registration only: nothing here loads, reads or starts anything.
void registerScenes(engine::SceneManager& scenes);

// How a launch starts beyond its first screen.
struct StartOptions {
    // The consent platform's behaviour. Without one the consent step is left
    // out (it completes at once), as tests of later steps want.
    std::optional<sdk::consent::ConsentProfile> consent;
    // The mediation kit starts (after consent and the project record's first
    // outcome) on the stand-ins' default profile; off, the game runs without
    // ads, as tests of the game alone want.
    bool mediation = false;
    // How the platform answers the reminder's notification permission request.
    sdk::native::PermissionAnswer notificationPermission = sdk::native::PermissionAnswer::Grant;
    // The shell's bootstrap fetches the project record.
    bool projectRecord = true;
};

// Developer scenes a launch may open on instead of the splash screen, by
// their command-line name ("harness"); the scene's name, or none.
std::optional<std::string> developerScene(const std::string& option);
std::vector<std::string> developerSceneOptions();

// The game's bodies of the start-up steps the shell leaves to it: consent
// (the mediation kit's step, when `options` has a profile) and the project
// record (the shell's bootstrap) and the mediation start (the mediation kit's
// facade, when `options` asks for it).
void plugStartupSteps(shell::StartupSequence& startup, const StartOptions& options = {});

// Registers the scenes, plugs the game's steps and runs `startup`; the first
// screen loads with the engine's next frame. `startup` must outlive the run:
// steps may complete on later frames. With `GamePlay` first, the game scene
// opens on a level (the splash and the menus are skipped).
void startGame(engine::Engine& engine, shell::StartupSequence& startup,
               shell::Scenes firstScreen = shell::Scenes::SplashScreen, const StartOptions& options = {});
// The same, opening on a scene the caller has registered itself. The
// mediation kit's demo screen ("Demo") fetches the record and starts the
// facade itself, so the game's own record fetch and mediation start are left out.
void startGame(engine::Engine& engine, shell::StartupSequence& startup, const std::string& firstScreen,
               const StartOptions& options = {});


// What stands in for the player, kept across scene loads: the autopilot
// steering the player's top, and a script of menu presses
// (engine/ui/MenuScript.h). False when the script does not parse (logged).
bool addPlayerStandIns(bool autopilot, const std::string& script);

} // namespace content
