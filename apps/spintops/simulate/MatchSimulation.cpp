#include "simulate/MatchSimulation.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include "backend/null/NullBackend.h"
#include "content/arenas/Arenas.h"
#include "content/components/Autopilot.h"
#include "content/launch/Launch.h"
#include "content/scenes/GamePlayScene.h"
#include "simulate/MatchTrace.h"
#include "simulate/Progress.h"
#include "simulate/RunPlan.h"
#include "simulate/StartingSave.h"
#include "simulate/WorkerRuns.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Random.h"
#include "match/arena/EnvironmentManager.h"
#include "match/characters/CharacterBase.h"
#include "match/flow/CharacterManager.h"
#include "match/flow/GameplayManager.h"
#include "match/hazard/ExplosionManager.h"
#include "mediation/core/Adwick.h"
#include "shell/core/GameManager.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/save/SaveData.h"
#include "shell/save/SaveFileReader.h"

namespace simulate {

using namespace engine;

namespace {

enum class Shown { None, Win, Loss };

// Which result dialogue of the running level is open.
Shown resultShown() {
    shell::PFM_GamePlay* level = shell::GameManager::Instance()->GC.get();
    if (!level) return Shown::None;
    auto open = [](const WeakRef<SceneObject>& dialogue) {
        SceneObject* d = dialogue.get();
        return d && d->activeInHierarchy();
    };
    if (open(level->GameWinDialogue)) return Shown::Win;
    if (open(level->GameLooseDialogue)) return Shown::Loss;
    return Shown::None;
}

// What the summary needs from the match's own events.
struct MatchWatch {
    MatchResult& r;
    double start;
    std::map<const SceneObject*, int> spawnOf;
    bool playerOut = false;
    bool matchHooked = false;
    bool hazardHooked = false;

    void attach() {
        if (!matchHooked) {
            // Found while still inactive: the player registers in the frame the match starts.
            const auto managers = findAll<match::CharacterManager>(true);
            const auto flows = findAll<match::GameplayManager>(true);
            if (managers.empty() || flows.empty()) return;
            match::CharacterManager* cm = managers.front();
            match::GameplayManager* gm = flows.front();
            matchHooked = true;
            cm->OnCharacterRegistered.add([this](match::CharacterBase& c, int index) { spawnOf[&c.object()] = index; });
            // The last top standing wins the match even if it drives out afterwards.
            cm->OnLastStanding.add([this](match::CharacterBase& c) {
                if (!r.winner.empty()) return;
                r.winner = c.object().name();
                r.winnerSpawn = spawnOf.count(&c.object()) ? spawnOf[&c.object()] : -1;
                r.matchDuration = Time::time() - start;
            });
            gm->OnCharacterEliminated.add([this](const std::string& killed, const std::string& attacker, const std::string&) {
                r.eliminations.push_back({Time::time() - start, killed, attacker});
                if (killed == "YOU" && !playerOut) {
                    playerOut = true;
                    if (auto* now = match::CharacterManager::Instance()) r.playerPlace = int(now->Characters.size());
                }
            });
        }
        if (!hazardHooked) {
            if (const auto hazards = findAll<match::ExplosionManager>(true); !hazards.empty()) {
                match::ExplosionManager* hazard = hazards.front();
                hazardHooked = true;
                hazard->OnBlast.add([this](const std::vector<std::string>&) { r.blasts.push_back(Time::time() - start); });
            }
        }
    }
};

} // namespace

MatchResult runMatch(int index, std::uint64_t seed, const SimulationOptions& options, std::ostream* trace) {
    MatchResult r;
    r.match = index;
    r.seed = seed;
    r.result = "timeout";

    Random::seed(seed);
    shell::GameManager::ResetInstance();
    const int failedSavesBefore = shell::PFM_SaveSystem::FailedSaves();
    // Both listen to the engine's objects, so they outlive the engine.
    std::unique_ptr<MatchTrace> events;
    MatchWatch watch{r, 0, {}};
    Engine engine;
    backend::NullBackend presenter(engine);
    shell::StartupSequence startup;
    // With ads each level is a launch of the game: consent (answered by the
    // platform), then the mediation kit on the stand-ins' profile.
    content::Launch launch = content::Launch::on(shell::Scenes::GamePlay);
    launch.standIns = options.standIns;
    // Without ads a level needs no project record; with them its ad data and
    // the launch app-open follow the fetch, from the service the command chose.
    launch.projectRecord = options.ads;
    if (options.ads) {
        launch.consent = sdk::consent::ConsentProfile{};
        launch.mediation = true;
        // The kit's process-wide state (a pause of background ads, its counts) as a fresh launch has it.
        ProcessState::reset("mediation");
    }
    launch.start(engine, startup);
    engine.step();
    // With ads the launch (consent, the record, the mediation kit) comes
    // first: the level and the scene the pilot must live in exist only once
    // the gameplay scene is loaded. A pilot made before would go with the
    // launch's scene, and the player would stand idle. Without ads the scene
    // is there after the first frame; either way the match starts on the next.
    if (options.ads) {
        engine.runUntil([] { return !findAll<match::CharacterManager>(true).empty(); }, options.maxSeconds);
    }
    const double start = Time::time();
    watch.start = start;
    watch.attach();
    if (trace) {
        events = std::make_unique<MatchTrace>(*trace, index, start, options.tracePoses);
        events->attach();
    }

    if (options.player == PilotMode::Wander) createObject("Autopilot")->addComponent<content::Autopilot>();
    if (auto* env = match::EnvironmentManager::instance()) r.arena = env->arenaIndex;

    const bool finished = engine.runUntil(
        [&] {
            if (events) {
                events->attach();
                events->samplePoses();
            }
            watch.attach();
            return resultShown() != Shown::None;
        },
        options.maxSeconds);

    r.duration = Time::time() - start;
    // The level's score counts the player's credited kills; the player's own
    // component is gone two seconds after its elimination.
    r.playerKills = shell::GameManager::Instance()->Score;
    if (finished) r.result = resultShown() == Shown::Win ? "win" : "loss";
    if (shell::PFM_GamePlay* level = shell::GameManager::Instance()->GC.get()) r.reward = level->rewardAmount;
    // What the disk holds, not what memory does: a failed save must not pass for a stored one.
    shell::SaveData stored;
    if (shell::ReadSaveFile(shell::PFM_SaveSystem::SavePath(), shell::SaveFormat::Scrambled, stored).status ==
        shell::StoredSave::Status::Loaded) {
        r.saved = true;
        r.savedLevel = stored.Level;
        r.savedCoins = stored.Coins;
    }
    if (shell::PFM_SaveSystem::FailedSaves() != failedSavesBefore) {
        r.saveError = shell::PFM_SaveSystem::LastSaveError();
        if (r.saveError.empty()) r.saveError = "a save failed";
    }

    // A lost level leaves bots fighting behind the dialogue, which slows the
    // world down; the match is played out at full speed to its last top.
    if (finished) {
        auto left = [] {
            match::CharacterManager* now = match::CharacterManager::Instance();
            return now ? now->Characters.size() : 0;
        };
        engine.runUntil(
            [&] {
                Time::setTimeScale(1);
                if (events) {
                    events->attach();
                    events->samplePoses();
                }
                return !r.winner.empty() || left() == 0;
            },
            std::max(0.0, options.maxSeconds - r.duration));
    }
    if (r.winner.empty()) r.matchDuration = Time::time() - start;
    if (options.ads) {
        // A show counts once its ad has opened: the level-end interstitial opens a
        // moment after the call, so the counts are read once the match is played out.
        engine.runUntil(
            [] {
                mediation::Adwick* facade = mediation::Adwick::Instance();
                return !facade || !facade->IsFullScreenAdOpening();
            },
            2.0);
        const mediation::AdCounts& ads = mediation::Adwick::Counts();
        r.ads = {ads.appOpenShown, ads.interstitialShown, ads.rewardedShown, ads.rewardedCompleted,
                 ads.paidEvents, double(ads.paidMicros) / 1e6};
    }
    match::CharacterManager* m = match::CharacterManager::Instance();
    if (r.result == "win") {
        r.playerPlace = 1;
    } else if (!watch.playerOut) {
        r.playerPlace = m ? int(m->Characters.size()) : 0;
    }
    return r;
}

RunDescription describeRun(const SimulationOptions& options) {
    RunDescription run;
    run.version = std::string(AppInfo::version());
    run.seed = options.seed;
    run.matches = options.matches;
    run.player = options.player == PilotMode::Wander ? "wander" : "idle";
    run.progression = options.progression;
    run.maxSeconds = options.maxSeconds;
    run.adProfile = options.ads ? (options.adProfile.empty() ? "fill" : options.adProfile) : "";
    run.save = startingSaveDigest(options.startSave);
    return run;
}

namespace {

// The whole part in this process, as worker 0 would play it.
bool runInProcess(const SimulationOptions& options, const RunPlan& plan, std::ostream& out, RunTally& tally,
                  Progress& progress) {
    const std::filesystem::path dataRoot = DataFolder::path();
    const std::filesystem::path home = workerHome(dataRoot, 0);
    std::ofstream traceFile;
    if (!options.traceFile.empty()) {
        traceFile.open(options.traceFile);
        if (!traceFile) {
            Log::error("Trace file " + options.traceFile + " couldn't be opened: " + std::strerror(errno));
            return false;
        }
    }
    bool ok = enterFreshFolder(home, dataRoot, {}) && (!options.prepareProcess || options.prepareProcess());
    for (std::size_t u = 0; ok && u < plan.units.size(); ++u) {
        ok = playUnit(plan.units[u], options, home, dataRoot, traceFile.is_open() ? &traceFile : nullptr, [&](MatchResult& r) {
            const std::string line = summaryJson(r);
            out << (options.json ? line : summaryLine(r)) << '\n' << std::flush;
            // The aggregate counts what the lines say, as it does for a worker's or a part's.
            tally.add(*summaryFromJson(line));
            progress.advance(tally.matches);
            if (traceFile.is_open() && !traceFile.flush()) {
                Log::error("Trace file " + options.traceFile + " couldn't be written: " + std::strerror(errno) +
                           "; the rest of the run is not traced");
                traceFile.close();
                return false;
            }
            return true;
        });
    }
    if (traceFile.is_open()) {
        traceFile.close();
        if (traceFile.fail()) {
            Log::error("Trace file " + options.traceFile + " couldn't be written: " + std::strerror(errno));
            ok = false;
        }
    }
    // The caller's folder again, as it was before the run.
    DataFolder::setPath(dataRoot);
    Preferences::reload();
    shell::SaveData::Instance.reset();
    return ok;
}

// The aggregate, and the run's status from what its levels saved.
int finishRun(const SimulationOptions& options, std::ostream& out, const RunTally& tally, bool ok) {
    const RunDescription run = describeRun(options);
    out << aggregateLine(tally, options.json, &run, options.part) << '\n';
    if (tally.unsaved > 0) {
        Log::error(std::to_string(tally.unsaved) + " of " + std::to_string(tally.matches) +
                   " levels were not saved (first: match " + std::to_string(tally.firstUnsavedMatch) + ", " +
                   tally.firstSaveError + ")");
        ok = false;
    }
    if (!out.flush()) {
        Log::error(std::string("The summaries couldn't be written: ") + std::strerror(errno));
        ok = false;
    }
    return ok ? 0 : 1;
}

} // namespace

int runSimulation(const SimulationOptions& options, std::ostream& out) {
    const RunPlan plan(options.matches, options.progression, options.part);
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    Progress progress(plan.matchCount, options.progress, terminal);
    // Each level's info lines would scroll the bar away; warnings and errors still show.
    if (options.progress && terminal) Log::setConsoleThreshold(LogSeverity::Warning);
    RunTally tally(content::kSpawnPoints);
    const bool ok = options.jobs > 1 && plan.units.size() > 1 ? runInWorkers(options, plan, out, tally, progress)
                                                               : runInProcess(options, plan, out, tally, progress);
    progress.finish();
    if (options.progress && terminal) Log::setConsoleThreshold(LogSeverity::Info);
    return finishRun(options, out, tally, ok);
}

} // namespace simulate
