// `spintops run`: the game from its first scene, headless on the virtual
// clock for a given time (or in a window), driven by the autopilot and a
// script of presses.

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "CommandLine.h"
#include "LaunchOptions.h"
#include "PlayCommand.h"
#include "backend/null/NullBackend.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/ui/MenuScript.h"
#include "mediation/core/Adwick.h"
#include "mediation/inspector/KitJournal.h"
#include "mediation/inspector/MediationState.h"
#include "sdk/analytics/GameAnalytics.h"

namespace spintops {
namespace {

int runHeadless(double seconds, const content::Launch& launch, const std::string& mediationState) {
    engine::Engine engine;
    backend::NullBackend presenter(engine);
    engine::AppInfo::setQuitHandler([&engine] { engine.quit(); });
    shell::StartupSequence startup;
    launch.start(engine, startup);
    engine.step();
    if (!launch.addPlayerStandIns()) return 1;
    if (!mediationState.empty()) mediation::KitJournal::Install();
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
    // What the inspector would show at the quit, for a bug report.
    // A bug report asked for and not written is a failed run, as a trace is.
    const bool stateUnwritten = !mediationState.empty() && !mediation::WriteMediationState(mediationState);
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
    return engine::ui::MenuScript::AnyFailed() || scriptUnfinished || stateUnwritten ? 1 : 0;
}

} // namespace

Command addRunCommand(CLI::App& parent) {
    struct Options {
        bool headless = false;
        double seconds = 10;
        bool autopilot = false;
        std::string script;
        LaunchOptions launch;
        std::string mediationState;
    };
    auto o = std::make_shared<Options>();
    CLI::App* cmd = parent.add_subcommand("run", "Run the game from its first scene");
    cmd->add_flag("--headless", o->headless, "Run without a window on the virtual clock");
    cmd->add_option("--seconds", o->seconds, "Seconds of game time to run (headless)")
        ->check(numberIn(0, kMaxGameSeconds));
    addGameOptions(*cmd, o->launch, "Who answers the consent form (default: accept headless, else the player)");
    cmd->add_flag("--autopilot", o->autopilot, "The player's top steers itself");
    cmd->add_option("--script", o->script, "Simulated menu presses (headless); the run ends at its \"quit\"");
    cmd->add_option("--mediation-state", o->mediationState,
                    "Write the mediation kit's state (networks, walks, placements, events) as JSON to FILE at quit "
                    "(headless)")
        ->check(fileInExistingFolder());
    addProcessOptions(*cmd, o->launch);

    return {cmd, [o, cmd]() -> int {
                std::string error;
                std::optional<content::Launch> launch =
                    makeLaunch(o->launch, o->headless || !o->script.empty() ? "accept" : "player", error);
                if (!launch) return refuse(*cmd, error);
                if (!o->headless && refuseWithoutDisplay()) return 2;
                launch->autopilot = o->autopilot;
                launch->script = o->script;
                applyProcessSettings(*launch, o->launch);
                std::unique_ptr<project_service::ProjectService> embedded;
                if (!connectProjectService(o->launch.service, embedded)) return 1;
                if (!o->headless) {
                    launch->standIns.viewerActive = o->autopilot || !o->script.empty();
                    return runWindowed({}, *launch);
                }
                launch->mediation = true;
                // No one to close a dialog: it answers by itself, unless a script presses its buttons.
                sdk::native::NativeProfile native;
                native.interactive = !o->script.empty();
                launch->native = native;
                return runHeadless(o->seconds, *launch, o->mediationState);
            }};
}

} // namespace spintops
