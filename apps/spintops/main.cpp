// spintops: the game's command line. Sub-commands play the game in a window,
// run it headless, simulate matches and look after the save file.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdlib.h>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "ConsentOptions.h"
#include "sdk/consent/ConsentProfileFile.h"
#include "OptionChecks.h"
#include "PlayCommand.h"
#include "ServiceCommand.h"
#include "backend/desktop/platform/DisplayCheck.h"
#include "backend/null/NullBackend.h"
#include "content/Startup.h"
#include "dev/AdPreview.h"
#include "engine/ui/MenuScript.h"
#include "simulate/MatchSimulation.h"
#include "simulate/RunMerge.h"
#include "simulate/ScratchFolder.h"
#include "simulate/Shard.h"
#include "simulate/StartingSave.h"
#include "mediation/core/Adwick.h"
#include "project-service/ServiceCommands.h"
#include "sdk/analytics/GameAnalytics.h"
#include "sdk/native/NativeServices.h"
#include "shell/settings/PFMSettings.h"
#include "shell/tools/SaveTool.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "sdk/sim/AdProfile.h"
#include "sdk/sim/SimSystem.h"

namespace {

// Every numeric and path option goes through one of these, so all refuse the
// same things with the same short messages (see OptionChecks.h).
CLI::Validator numberIn(double min, double max) {
    return CLI::Validator([=](std::string& v) { return spintops::checkNumber(v, min, max); }, "NUMBER");
}
CLI::Validator wholeNumberIn(std::int64_t min, std::int64_t max) {
    return CLI::Validator([=](std::string& v) { return spintops::checkInteger(v, min, max); }, "INT");
}
const CLI::Validator kSeed([](std::string& v) { return spintops::checkSeed(v); }, "SEED");
const CLI::Validator kFileInExistingFolder([](std::string& v) { return spintops::checkFileInExistingFolder(v); },
                                           "FILE");
const CLI::Validator kDataFolder([](std::string& v) { return spintops::checkDataFolder(v); }, "DIR");
const CLI::Validator kAdProfile(
    [](std::string& v) {
        std::string error;
        return sdk::sim::loadAdProfile(v, &error) ? std::string() : error;
    },
    "NAME|FILE");
// Loaded once to check it: an empty value, a FIFO or a huge file is refused here, not at start.
const CLI::Validator kConsentProfile(
    [](std::string& v) {
        std::string error;
        return sdk::consent::LoadConsentProfile(v, error) ? std::string() : error;
    },
    "NAME|FILE");

struct CommonOptions {
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    bool logToFile = false;
    std::string adProfile;
};

void addConsentOptions(CLI::App& cmd, spintops::ConsentChoice& c, const char* answerHelp) {
    cmd.add_option("--consent-profile", c.profile,
                   "The consent platform's profile: a preset of resources/sdk/consent-profiles.json, or a JSON file")
        ->check(kConsentProfile);
    cmd.add_option("--consent-region", c.region, "Where the player is: in the consent area, out of it, or in the US")
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(spintops::kConsentRegions),
                                                       std::end(spintops::kConsentRegions))));
    cmd.add_option("--consent-answer", c.answer, answerHelp)
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(spintops::kConsentAnswers),
                                                       std::end(spintops::kConsentAnswers))));
}

void addCommonOptions(CLI::App& cmd, CommonOptions& opts) {
    cmd.add_option("--seed", opts.seed, "Seed for every random draw (reproducible runs)")->check(kSeed);
    cmd.add_option("--data-dir", opts.dataDir, "Folder for saves and preferences")->check(kDataFolder);
    cmd.add_flag("--log-file", opts.logToFile, "Also write the log to spintops.log in the data folder");
    cmd.add_option("--ad-profile", opts.adProfile,
                   "How the ad networks' stand-ins behave: fill, flaky, nofill, offline, slow, expiring, hostile, "
                   "or a profile file")
        ->check(kAdProfile);
}

struct LaunchChoice {
    std::string scene = "";
    std::string notificationPermission = "grant";
};

void addLaunchOptions(CLI::App& cmd, LaunchChoice& c) {
    cmd.add_option("--scene", c.scene, "Open on a developer scene instead of the splash screen")
        ->check(CLI::IsMember(content::developerSceneOptions()));
    cmd.add_option("--notification-permission", c.notificationPermission,
                   "How the platform answers the reminder's permission request (ask: a dialog)")
        ->check(CLI::IsMember({"grant", "deny", "ask"}));
}

sdk::native::PermissionAnswer permissionAnswer(const LaunchChoice& c) {
    if (c.notificationPermission == "deny") return sdk::native::PermissionAnswer::Deny;
    if (c.notificationPermission == "ask") return sdk::native::PermissionAnswer::Ask;
    return sdk::native::PermissionAnswer::Grant;
}

std::string sceneName(const LaunchChoice& c) {
    return c.scene.empty() ? std::string() : content::developerScene(c.scene).value_or(std::string());
}

void addServiceChoice(CLI::App& cmd, spintops::ServiceChoice& choice) {
    CLI::Option* url = cmd.add_option("--service", choice.url, "Project service address (default: start one embedded)");
    cmd.add_flag("--offline", choice.offline, "Start no project service: every fetch fails and retries")->excludes(url);
}

void applyCommonOptions(const CommonOptions& opts) {
    if (!opts.dataDir.empty()) engine::DataFolder::setPath(opts.dataDir);
    if (opts.logToFile && engine::DataFolder::ensureExists()) {
        const std::string path = engine::DataFolder::file("spintops.log").string();
        std::string why;
        if (!engine::DataFolder::keepsInside(path, engine::LinkUse::Through, &why))
            engine::Log::error("Log file " + path + " couldn't be opened: " + why);
        else if (!engine::Log::openFile(path))
            engine::Log::error("Log file " + path + " couldn't be opened");
    }
    const std::uint64_t seed = opts.seed ? *opts.seed : engine::Random::seedFromClock();
    engine::Random::seed(seed);
    engine::Log::info("Random seed: " + std::to_string(seed));
    // The stand-ins draw from streams of their own, from the same seed.
    sdk::sim::SimSystem::setDefaultSeed(seed);
    if (!opts.adProfile.empty()) {
        if (auto profile = sdk::sim::loadAdProfile(opts.adProfile)) {
            engine::Log::info("Ad profile: " + profile->name);
            sdk::sim::SimSystem::setDefaultProfile(std::move(*profile));
        }
    }
}

int runHeadless(double seconds, const content::StartOptions& start, bool autopilot, const std::string& script,
                const std::string& scene) {
    engine::Engine engine;
    backend::NullBackend presenter(engine);
    engine::AppInfo::setQuitHandler([&engine] { engine.quit(); });
    // No one to close a dialog: it answers by itself, unless a script presses its buttons.
    sdk::native::NativeProfile native;
    native.interactive = !script.empty();
    sdk::native::NativeServices::get().setProfile(native);
    shell::StartupSequence startup;
    if (scene.empty()) content::startGame(engine, startup, shell::Scenes::SplashScreen, start);
    else content::startGame(engine, startup, scene, start);
    engine.step();
    if (!content::addPlayerStandIns(autopilot, script)) return 1;
    engine.runFor(seconds);
    // The run's time ran out before its script was done: what was asked for did not happen.
    bool scriptUnfinished = false;
    for (const engine::ui::MenuScript* s : engine::findAll<engine::ui::MenuScript>()) {
        if (s->finished() || s->failed()) continue;
        char ran[32];
        std::snprintf(ran, sizeof ran, "%g", seconds);
        engine::Log::error(std::string("Script: the run ended after ") + ran +
                           " s of game time before the script was done, at step \"" + s->currentStep() + "\"");
        scriptUnfinished = true;
    }
    // Ends as a player's quit does, whether a script quit or the time ran out:
    // the quit events (app_quit, session_end) go out before the process ends.
    engine.quit();
    const auto sendUntil = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sdk::analytics::GameAnalytics::HasPendingSend() && std::chrono::steady_clock::now() < sendUntil) {
        engine.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const mediation::AdCounts& ads = mediation::Adwick::Counts();
    std::string pending = "no mediation";
    if (const mediation::Adwick* facade = mediation::Adwick::Instance())
        pending = std::to_string(facade->Retries().pending()) + " ad retries pending";
    engine::Log::info("Ads shown: " + std::to_string(ads.appOpenShown) + " app-open, " +
                      std::to_string(ads.interstitialShown) + " interstitial, " + std::to_string(ads.rewardedShown) +
                      " rewarded (" + std::to_string(ads.rewardedCompleted) + " paid); " + pending);
    engine::Log::info("Headless run finished after " + std::to_string(engine.timeState().frameCount) + " frames (" +
                      std::to_string(engine.timeState().unscaledTime) + " s of game time)");
    return engine::ui::MenuScript::AnyFailed() || scriptUnfinished ? 1 : 0;
}

// Said before anything starts (the embedded service, the data folder), so a
// machine without a screen is told at once and left as it was.
bool refuseWithoutDisplay() {
    if (backend::desktop::displayEnvironmentPresent()) return false;
    std::cerr << backend::desktop::noDisplayMessage("neither DISPLAY nor WAYLAND_DISPLAY nor SDL_VIDEODRIVER is set");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::string title = std::string(engine::AppInfo::productName()) + " " + std::string(engine::AppInfo::version());
    CLI::App app{title, "spintops"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string(engine::AppInfo::version()));

    CommonOptions playOpts;
    spintops::PlayOptions play;
    CLI::App* playCmd = app.add_subcommand("play", "Play in a window");
    playCmd->add_flag("--fullscreen", play.fullscreen, "Open fullscreen");
    playCmd->add_option("--frames", play.frames, "Run this many frames, then exit")
        ->check(wholeNumberIn(1, spintops::kMaxFrames));
    playCmd->add_option("--screenshot", play.screenshotPath, "Write the last frame as PNG into an existing folder (needs --frames)")
        ->check(kFileInExistingFolder);
    playCmd->add_flag("--autopilot", play.autopilot, "The player's top steers itself");
    playCmd->add_option("--frame-stats", play.frameStatsPath,
                        "Write every frame's times (logic, submit, swap, whole frame; ms) as CSV at exit")
        ->check(kFileInExistingFolder);
    spintops::ConsentChoice playConsent;
    addConsentOptions(*playCmd, playConsent,
                      "Who answers the consent form (default: the player; accept with --autopilot or --script)");
    playCmd->add_option("--script", play.script, "Simulated menu presses, e.g. \"press MainMenu/Canvas/TopsButton; wait 2\"");
    playCmd->add_option("--ad-preview", play.adPreview, "Show one stand-in ad over the game (a developer's look)")
        ->check(CLI::IsMember(spintops::adPreviewKinds()));
    addCommonOptions(*playCmd, playOpts);
    LaunchChoice playLaunch;
    addLaunchOptions(*playCmd, playLaunch);
    spintops::ServiceChoice playService;
    addServiceChoice(*playCmd, playService);

    CommonOptions runOpts;
    bool headless = false;
    double seconds = 10;
    CLI::App* run = app.add_subcommand("run", "Run the game from its first scene");
    run->add_flag("--headless", headless, "Run without a window on the virtual clock");
    run->add_option("--seconds", seconds, "Seconds of game time to run (headless)")
        ->check(numberIn(0, spintops::kMaxGameSeconds));
    spintops::ConsentChoice runConsent;
    addConsentOptions(*run, runConsent, "Who answers the consent form (default: accept headless, else the player)");
    bool runAutopilot = false;
    std::string runScript;
    run->add_flag("--autopilot", runAutopilot, "The player's top steers itself");
    run->add_option("--script", runScript, "Simulated menu presses (headless); the run ends at its \"quit\"");
    addCommonOptions(*run, runOpts);
    LaunchChoice runLaunch;
    addLaunchOptions(*run, runLaunch);
    spintops::ServiceChoice runService;
    addServiceChoice(*run, runService);

    CommonOptions simOpts;
    simulate::SimulationOptions sim;
    std::string pilot = "wander";
    CLI::App* simulate = app.add_subcommand("simulate", "Play complete headless matches and report on them");
    simulate->add_option("--matches", sim.matches, "Number of matches")
        ->check(wholeNumberIn(1, spintops::kMaxMatches));
    simulate->add_option("--player", pilot, "How the player's top is steered")->check(CLI::IsMember({"idle", "wander"}));
    simulate->add_option("--max-seconds", sim.maxSeconds, "Game seconds before a match counts as a timeout")
        ->check(numberIn(0.01, spintops::kMaxGameSeconds));
    CLI::Option* traceOpt = simulate->add_option("--trace", sim.traceFile, "Write the matches' events as JSON lines")
                                ->check(kFileInExistingFolder);
    simulate->add_option("--trace-poses", sim.tracePoses, "Add every live top's position to the trace this often (seconds)")
        ->check(numberIn(0.01, spintops::kMaxGameSeconds))
        ->needs(traceOpt);
    simulate->add_flag("--json", sim.json, "One JSON object per line");
    CLI::Option* jsonOpt = simulate->get_option("--json");
    simulate->add_option("--jobs", sim.jobs, "Worker processes; each takes the next match (or player) when free")
        ->check(wholeNumberIn(1, 256));
    simulate->add_option("--progression", sim.progression,
                         "Play simulated players of K consecutive levels each on a save of their own "
                         "(default: every match on the starting save)")
        ->check(wholeNumberIn(1, spintops::kMaxMatches));
    std::string startSavePath, shardText;
    simulate->add_option("--save", startSavePath, "The save every match (or player) starts from (default: a fresh one)")
        ->check(CLI::ExistingFile);
    CLI::Option* seedOpt = nullptr;
    bool quiet = false;
    simulate->add_flag("--quiet", quiet, "No progress on stderr");
    addCommonOptions(*simulate, simOpts);
    seedOpt = simulate->get_option("--seed");
    // Parts of one run must share its seed, and only JSON lines can be merged.
    simulate->add_option("--shard", shardText,
                         "Play part i of n (i from 0) of the run, or 'auto' (auto/N) from a Slurm array task "
                         "or a Kubernetes Indexed Job")
        ->needs(jsonOpt)
        ->needs(seedOpt);
    spintops::ServiceChoice simService;
    addServiceChoice(*simulate, simService);

    std::vector<std::string> mergeFiles;
    CLI::App* merge = app.add_subcommand("merge", "Join the parts of a simulated run (simulate --shard ... --json) into one");
    merge->add_option("parts", mergeFiles, "The parts' JSON lines, one file each")->required();

    std::string saveDir;
    CLI::App* save = app.add_subcommand("save", "Look at or reset the stored progress");
    save->require_subcommand(1);
    CLI::App* saveShow = save->add_subcommand("show", "Print the stored progress as JSON");
    CLI::App* saveReset = save->add_subcommand("reset", "Reset the stored progress to a fresh start");
    for (CLI::App* c : {saveShow, saveReset}) {
        c->add_option("--data-dir", saveDir, "Folder for saves and preferences")->check(kDataFolder);
    }

    project_service::ServiceOptions serviceOpts;
    serviceOpts.port = 8420;
    std::string serviceDir, faultText = "none";
    CLI::App* service = app.add_subcommand("service", "Run the local project service, or print what it stored");
    service->require_subcommand(0, 1);
    service->add_option("--port", serviceOpts.port, "Port on 127.0.0.1 (0: any free port)")->check(wholeNumberIn(0, 65535));
    service->add_option("--data-dir", serviceDir, "Folder for the service's stores")->check(kDataFolder);
    service->add_option("--record", serviceOpts.dataFile, "Data file with the signature, projects and campaigns")
        ->check(CLI::ExistingFile);
    service->add_option("--fault", faultText, "Fault profile: none, down, error[:STATUS], slow[:MS], cut, garbage, "
                                              "oversized[:BYTES]")
        ->check([](const std::string& text) {
            return project_service::FaultProfile::parse(text) ? std::string() : "unknown fault profile '" + text + "'";
        });
    service->add_option("--threads", serviceOpts.threads, "Threads that run request handlers (open connections hold none)")
        ->check(wholeNumberIn(1, 1024));
    const char* databaseHelp =
        "Store: a postgresql:// URI (password from PGPASSWORD or ~/.pgpass) or one SQLite file; default: the SQLite "
        "files in the data folder";
    const auto nonEmpty = [](const std::string& text) { return text.empty() ? "an empty --database" : ""; };
    service->add_option("--database", serviceOpts.database, databaseHelp)->check(nonEmpty);
    service->add_option("--writes-per-commit", serviceOpts.maxWritesPerCommit,
                        "Most writes committed together (group commit; 1: each alone)")
        ->check(wholeNumberIn(1, 100000));
    CLI::App* serviceReviews = service->add_subcommand("reviews", "Print the stored reviews, one JSON object a line");
    serviceReviews->add_option("--data-dir", serviceDir, "Folder of the service's stores")->check(kDataFolder);
    serviceReviews->add_option("--database", serviceOpts.database, databaseHelp)->check(nonEmpty);
    std::string eventCategory;
    CLI::App* serviceEvents =
        service->add_subcommand("events", "Print the collected analytics events, one JSON object a line");
    serviceEvents->add_option("--data-dir", serviceDir, "Folder of the service's stores")->check(kDataFolder);
    serviceEvents->add_option("--database", serviceOpts.database, databaseHelp)->check(nonEmpty);
    serviceEvents->add_option("--category", eventCategory, "Only events of this category (design, progression, ...)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here too, successfully; a bad command line is status 2.
        app.exit(e);
        return e.get_exit_code() == 0 ? 0 : 2;
    }

    if (service->parsed()) {
        const std::filesystem::path dir =
            serviceDir.empty() ? project_service::defaultDataDir() : std::filesystem::path(serviceDir);
        // A game's data folder keeps the embedded service's stores in project-service/: either folder will do.
        std::filesystem::path stores = dir;
        if (std::error_code ec; !serviceDir.empty() && std::filesystem::is_directory(dir / "project-service", ec))
            stores = dir / "project-service";
        const project_service::StoreChoice choice{serviceOpts.database, stores};
        if (serviceReviews->parsed()) return project_service::printReviews(choice, std::cout);
        if (serviceEvents->parsed()) return project_service::printEvents(choice, std::cout, eventCategory);
        serviceOpts.dataDir = dir;
        serviceOpts.fault = *project_service::FaultProfile::parse(faultText);
        serviceOpts.logRequests = true;
        return project_service::runUntilInterrupted(serviceOpts);
    }

    if (save->parsed()) {
        if (!saveDir.empty()) engine::DataFolder::setPath(saveDir);
        return saveShow->parsed() ? shell::saveShow(std::cout) : shell::saveReset(std::cout);
    }

    if (merge->parsed()) return simulate::mergeParts(mergeFiles, std::cout, std::cerr);

    if (simulate->parsed()) {
        if (!shardText.empty()) {
            const simulate::ShardChoice shard = simulate::resolveShard(shardText, [](const char* n) { return std::getenv(n); });
            if (!shard.part) {
                std::cerr << "spintops simulate: " << shard.error << "\n";
                return 2;
            }
            sim.part = *shard.part;
        }
        if (!startSavePath.empty()) {
            std::string why;
            const std::optional<std::string> bytes = simulate::readStartingSave(startSavePath, why);
            if (!bytes) {
                std::cerr << "spintops simulate: --save " << startSavePath << ": " << why << "\n";
                return 2;
            }
            sim.startSave = *bytes;
        }
        sim.progress = !quiet;
        sim.adProfile = simOpts.adProfile;
        // Without --data-dir a run plays on a fresh save of its own, so it is
        // reproducible and leaves the player's progress alone.
        const bool ownFolder = simOpts.dataDir.empty();
        const std::optional<simulate::ScratchFolder> scratch =
            ownFolder ? simulate::ScratchFolder::create() : std::nullopt;
        if (ownFolder && !scratch) return 1;
        if (scratch) simOpts.dataDir = scratch->path().string();
        applyCommonOptions(simOpts);
        sim.seed = simOpts.seed ? *simOpts.seed : engine::Random::seedFromClock();
        sim.player = pilot == "wander" ? simulate::PilotMode::Wander : simulate::PilotMode::Idle;
        sim.ads = !simOpts.adProfile.empty();
        // With ads each level's launch fetches the project record, from a
        // service chosen as play and run choose it; without, nothing is fetched.
        std::unique_ptr<project_service::ProjectService> embedded;
        if (sim.ads) sim.prepareProcess = [&] { return spintops::connectProjectService(simService, embedded); };
        const int rc = simulate::runSimulation(sim, std::cout);
        embedded.reset();
        return rc;
    }

    if (playCmd->parsed()) {
        if (!play.screenshotPath.empty() && play.frames <= 0) {
            std::cerr << "spintops play: --screenshot needs --frames N.\n";
            return 2;
        }
        std::string consentError;
        // Nobody at the keys with the autopilot or a script, and a preview wants its ad
        // uncovered: the platform answers.
        const bool platformAnswers = play.autopilot || !play.script.empty() || !play.adPreview.empty();
        play.consent = spintops::consentProfile(playConsent, platformAnswers ? "accept" : "player", consentError);
        if (!play.consent) {
            std::cerr << "spintops play: " << consentError << "\n";
            return 2;
        }
        if (refuseWithoutDisplay()) return 2;
        applyCommonOptions(playOpts);
        play.scene = sceneName(playLaunch);
        play.notificationPermission = permissionAnswer(playLaunch);
        std::unique_ptr<project_service::ProjectService> embedded;
        if (!spintops::connectProjectService(playService, embedded)) return 1;
        // A player at the screen closes the ads; captures and the autopilot leave it to the profile's viewer.
        sdk::sim::SimSystem::setDefaultViewerActive(play.frames > 0 || play.autopilot);
        return spintops::runPlay(play);
    }

    if (run->parsed()) {
        std::string consentError;
        const auto consent =
            spintops::consentProfile(runConsent, headless || !runScript.empty() ? "accept" : "player", consentError);
        if (!consent) {
            std::cerr << "spintops run: " << consentError << "\n";
            return 2;
        }
        if (!headless && refuseWithoutDisplay()) return 2;
        applyCommonOptions(runOpts);
        std::unique_ptr<project_service::ProjectService> embedded;
        if (!spintops::connectProjectService(runService, embedded)) return 1;
        if (!headless) {
            spintops::PlayOptions windowed;
            windowed.consent = consent;
            windowed.autopilot = runAutopilot;
            windowed.script = runScript;
            windowed.scene = sceneName(runLaunch);
            windowed.notificationPermission = permissionAnswer(runLaunch);
            sdk::sim::SimSystem::setDefaultViewerActive(runAutopilot || !runScript.empty());
            return spintops::runPlay(windowed);
        }
        content::StartOptions start;
        start.consent = consent;
        start.mediation = true;
        start.notificationPermission = permissionAnswer(runLaunch);
        return runHeadless(seconds, start, runAutopilot, runScript, sceneName(runLaunch));
    }
    return 0;
}
