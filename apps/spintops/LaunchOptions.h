#pragma once
// The options that describe a launch of the game (play, run and simulate
// share them) and the one place they become a content::Launch.

#include <optional>
#include <string>

#include "ConsentOptions.h"
#include "ServiceConnection.h"
#include "content/launch/Launch.h"

namespace CLI {
class App;
}

namespace spintops {

struct LaunchOptions {
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    bool logToFile = false;
    std::string adProfile; // a preset name or a file; empty: the stand-ins' defaults
    ConsentChoice consent;
    std::string scene;     // a developer scene's command-line name; empty: the splash screen
    std::string notificationPermission = "grant";
    ServiceChoice service;
};

// --seed, --data-dir, --log-file, --ad-profile, --service/--offline.
void addProcessOptions(CLI::App& command, LaunchOptions& options);
// --consent-profile/-region/-answer (`answerHelp` says who answers by default),
// --scene and --notification-permission.
void addGameOptions(CLI::App& command, LaunchOptions& options, const char* answerHelp);

// The launch these options describe, its consent answered by `defaultAnswer`
// where the options leave it open; none, with `error` set, when a value
// cannot be used.
std::optional<content::Launch> makeLaunch(const LaunchOptions& options, const std::string& defaultAnswer,
                                          std::string& error);

// The launch's process settings (seed, data folder, log file), then the ad
// profile named in the log.
void applyProcessSettings(content::Launch& launch, const LaunchOptions& options);

} // namespace spintops
