// `spintops simulate`: complete headless matches with summaries, traces and
// progress, split into shards; `spintops merge`: the shards joined again.

#include <cstdlib>
#include <iostream>
#include <memory>

#include "CommandLine.h"
#include "LaunchOptions.h"
#include "engine/platform/Random.h"
#include "simulate/MatchSimulation.h"
#include "simulate/RunMerge.h"
#include "simulate/ScratchFolder.h"
#include "simulate/Shard.h"
#include "simulate/StartingSave.h"

namespace spintops {

// Binds the simulation's options and returns a handler that completes them in stages: the shard,
// the starting save, the data folder, the launch, the seed and the ads. Only then does it call
// runSimulation, and a value it can't use is refused before any match is played.
Command addSimulateCommand(CLI::App& parent) {
    struct Options {
        simulate::SimulationOptions sim;
        std::string pilot = "wander";
        std::string startSavePath, shardText;
        bool quiet = false;
        LaunchOptions launch;
    };
    auto o = std::make_shared<Options>();
    // Shorthand for the bindings below. It refers into the shared Options, which the handler keeps
    // alive, so the addresses CLI11 holds stay valid until parsing.
    simulate::SimulationOptions& sim = o->sim;
    CLI::App* cmd = parent.add_subcommand("simulate", "Play complete headless matches and report on them");
    cmd->add_option("--matches", sim.matches, "Number of matches")->check(wholeNumberIn(1, kMaxMatches));
    cmd->add_option("--player", o->pilot, "How the player's top is steered")->check(CLI::IsMember({"idle", "wander"}));
    cmd->add_option("--max-seconds", sim.maxSeconds, "Game seconds before a match counts as a timeout")
        ->check(numberIn(0.01, kMaxGameSeconds));
    // The option is kept so that --trace-poses can require it: without --trace there is no file
    // for the positions to go to.
    CLI::Option* traceOpt =
        cmd->add_option("--trace", sim.traceFile, "Write the matches' events as JSON lines")->check(fileInExistingFolder());
    cmd->add_option("--trace-poses", sim.tracePoses, "Add every live top's position to the trace this often (seconds)")
        ->check(numberIn(0.01, kMaxGameSeconds))
        ->needs(traceOpt);
    CLI::Option* jsonOpt = cmd->add_flag("--json", sim.json, "One JSON object per line");
    cmd->add_option("--jobs", sim.jobs, "Worker processes; each takes the next match (or player) when free")
        ->check(wholeNumberIn(1, 256));
    cmd->add_option("--progression", sim.progression,
                    "Play simulated players of K consecutive levels each on a save of their own "
                    "(default: every match on the starting save)")
        ->check(wholeNumberIn(1, kMaxMatches));
    cmd->add_option("--save", o->startSavePath, "The save every match (or player) starts from (default: a fresh one)")
        ->check(CLI::ExistingFile);
    cmd->add_flag("--quiet", o->quiet, "No progress on stderr");
    // Must come before --shard, which looks up --seed by name; CLI11 throws if that option hasn't
    // been added yet. addGameOptions isn't called, so simulate has no consent, scene or permission
    // options.
    addProcessOptions(*cmd, o->launch);
    // Parts of one run must share its seed, and only JSON lines can be merged.
    cmd->add_option("--shard", o->shardText,
                    "Play part i of n (i from 0) of the run, or 'auto' (auto/N) from a Slurm array task "
                    "or a Kubernetes Indexed Job")
        ->needs(jsonOpt)
        ->needs(cmd->get_option("--seed"));

    return {cmd, [o, cmd]() -> int {
                simulate::SimulationOptions& sim = o->sim;
                if (!o->shardText.empty()) {
                    // The environment is passed in as a function, through which resolveShard can
                    // look up variables for 'auto'. It returns either a part or the reason there
                    // is none.
                    const simulate::ShardChoice shard =
                        simulate::resolveShard(o->shardText, [](const char* n) { return std::getenv(n); });
                    if (!shard.part) return refuse(*cmd, shard.error);
                    sim.part = *shard.part;
                }
                if (!o->startSavePath.empty()) {
                    std::string why;
                    // The save is read once, here, and its bytes travel in the options, so the run
                    // starts from this one reading of the file. A refusal names the path as well
                    // as the reason.
                    const std::optional<std::string> bytes = simulate::readStartingSave(o->startSavePath, why);
                    if (!bytes) return refuse(*cmd, "--save " + o->startSavePath + ": " + why);
                    sim.startSave = *bytes;
                }
                sim.progress = !o->quiet;
                sim.adProfile = o->launch.adProfile;
                // Without --data-dir a run plays on a fresh save of its own, so it is
                // reproducible and leaves the player's progress alone.
                const bool ownFolder = o->launch.dataDir.empty();
                // Held until the handler returns. It is declared before the embedded service, so
                // it also outlives that.
                const std::optional<simulate::ScratchFolder> scratch =
                    ownFolder ? simulate::ScratchFolder::create() : std::nullopt;
                // Returns 1, not the 2 of a refused command line, because the fault isn't in what
                // was typed.
                if (ownFolder && !scratch) return 1;
                // Has to happen before makeLaunch, which copies dataDir into the launch.
                if (scratch) o->launch.dataDir = scratch->path().string();
                std::string error;
                // The empty default answer tells makeLaunch to build no consent profile.
                std::optional<content::Launch> launch = makeLaunch(o->launch, "", error);
                if (!launch) return refuse(*cmd, error);
                applyProcessSettings(*launch, o->launch);
                // Tests whether a seed was given, not its value, so --seed 0 is kept as 0. The
                // clock is used only for a run that isn't sharded, since --shard requires --seed.
                sim.seed = o->launch.seed ? *o->launch.seed : engine::Random::seedFromClock();
                // Taken from the launch because makeLaunch has put the loaded ad profile there.
                sim.standIns = launch->standIns;
                // The option's check lets only "idle" and "wander" through, so whatever isn't
                // "wander" is "idle".
                sim.player = o->pilot == "wander" ? simulate::PilotMode::Wander : simulate::PilotMode::Idle;
                sim.ads = !o->launch.adProfile.empty();
                // With ads each level's launch fetches the project record, from a
                // service chosen as play and run choose it; without, nothing is fetched.
                std::unique_ptr<project_service::ProjectService> embedded;
                // Nothing is connected at this point; the callback is only stored for
                // runSimulation. It captures `embedded` by reference, so that pointer must outlive
                // the run, and the service choice by value.
                if (sim.ads)
                    sim.prepareProcess = [&embedded, service = o->launch.service] {
                        return connectProjectService(service, embedded);
                    };
                const int rc = simulate::runSimulation(sim, std::cout);
                // Stops an embedded service only after the run has returned, and while a scratch
                // folder, if there is one, is still held.
                embedded.reset();
                return rc;
            }};
}

Command addMergeCommand(CLI::App& parent) {
    auto files = std::make_shared<std::vector<std::string>>();
    CLI::App* cmd = parent.add_subcommand("merge", "Join the parts of a simulated run (simulate --shard ... --json) into one");
    // At least one file is required, so mergeParts never receives an empty list from here.
    cmd->add_option("parts", *files, "The parts' JSON lines, one file each")->required();
    return {cmd, [files] { return simulate::mergeParts(*files, std::cout, std::cerr); }};
}

} // namespace spintops
