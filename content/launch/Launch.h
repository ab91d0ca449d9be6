#pragma once
// One launch of the game, as a value: built once (from the command line, a
// test or a tool), then the only way in. It applies the process's settings,
// sets the stand-ins up as the engine's services are made, registers the
// kits' links and the game's scenes, plugs the game's start-up steps into the
// shell's sequence and runs it, and adds whatever stands in for the player.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "sdk/consent/ConsentProfile.h"
#include "sdk/native/LocalNotificationTypes.h"
#include "sdk/native/NativeTypes.h"
#include "sdk/sim/SimSystem.h"
#include "shell/core/Scenes.h"
#include "shell/startup/StartupSequence.h"

namespace engine {
class Engine;
}

namespace content {

struct Launch {
    // The process: every random draw's seed (unset: from the clock), the
    // folder of saves and preferences (empty: the default one), the log also
    // written to spintops.log there.
    std::optional<std::uint64_t> seed;
    std::filesystem::path dataFolder;
    bool logToFile = false;

    // The ad networks' stand-ins: profile, stream seed (the launch's seed once
    // applied) and whether their simulated viewer closes the ads.
    sdk::sim::StandInSettings standIns;
    // The consent platform's behaviour. Without one the consent step is left
    // out (it completes at once), as tests of later steps want.
    std::optional<sdk::consent::ConsentProfile> consent;
    // The native services' dialogs and share sheet (unset: as the platform has them).
    std::optional<sdk::native::NativeProfile> native;
    // How the platform answers the reminder's notification permission request.
    sdk::native::PermissionAnswer notificationPermission = sdk::native::PermissionAnswer::Grant;

    // The scene the start-up ends on (empty: the splash screen). The game
    // scene opens straight on a level, as a reload does; the mediation kit's
    // demo screen fetches the record and starts the facade itself.
    std::string firstScene;
    // The mediation kit starts (after consent and the project record's first
    // outcome); off, the game runs without ads, as tests of the game alone want.
    bool mediation = false;
    // The shell's bootstrap fetches the project record.
    bool projectRecord = true;

    // What stands in for the player, kept across scene loads: the autopilot
    // steering the player's top, and a script of menu presses (engine/ui/MenuScript.h).
    bool autopilot = false;
    std::string script;

    // A launch opening on `scene`.
    static Launch on(shell::Scenes scene);
    static Launch on(std::string sceneName);

    // The process-wide part, once per process before any engine runs: the
    // seed (resolved and logged), the data folder, the log file.
    void applyProcessSettings();
    // Everything else on `engine`, up to the first screen, which loads with
    // the engine's next frame. `startup` must outlive the run: steps may
    // complete on later frames.
    void start(engine::Engine& engine, shell::StartupSequence& startup) const;
    // The autopilot and the script, once the first frame has run (they live
    // in the scene it made persistent). False when the script does not parse (logged).
    bool addPlayerStandIns() const;
};

} // namespace content
