/*
 * Checks in which order the start-up steps run, what holds them back and what happens when one
 * fails or finishes late. A test builds its own StartupSequence, may plug handlers into some
 * steps, calls run() and compares the captured log with the first lines of a fixed list. Handlers
 * that must finish later copy their StartupStepControl into a local of the test, which then
 * completes it by hand. Scene loads are recorded by callbacks in a shared list.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempFolder.h"
#include "support/ProcessStateGuard.h"
#include "shared/SharedUtils.h"
#include "shell/core/GameManager.h"
#include "shell/save/SaveData.h"
#include "shell/settings/PFMSettings.h"
#include "shell/startup/StartupSequence.h"

namespace {

using shell::StartupSequence;
using shell::StartupStep;
using shell::StartupStepControl;

class StartupSequenceTest : public enginetest::EngineFixture {
protected:
    StartupSequenceTest() {
        engine::DataFolder::setPath(folder.path());
        auto settings = std::make_unique<shell::PFMSettings>();
        settings->ProjectID = 5150;
        shell::PFMSettings::ReplaceInstance(std::move(settings));
        for (const char* name : {"SplashScreen", "GamePlay"}) {
            engine.scenes().registerScene(name, [this, name](engine::Scene&) { loaded.push_back(name); });
        }
    }
    // The body runs before the members are destroyed, so the data folder has stopped naming the
    // temporary directory by the time folder goes.
    ~StartupSequenceTest() override { engine::DataFolder::setPath({}); }

    // The start-up's own lines, in the order they were logged.
    std::vector<std::string> startupLines() const {
        std::vector<std::string> out;
        for (const engine::LogEntry& e : capture.entries()) {
            // Severity matters as well as the prefix: the error for a failed step also begins with
            // these words, and counting it would break the comparison with the expected lines.
            if (e.severity == engine::LogSeverity::Info && e.text.starts_with("Start-up ")) out.push_back(e.text);
        }
        return out;
    }

    static std::vector<std::string> linesUpTo(int steps) {
        static const std::vector<std::string> all = {
            "Start-up 1/7: kit settings", "Start-up 2/7: shared state",    "Start-up 3/7: save",
            "Start-up 4/7: consent",      "Start-up 5/7: project record", "Start-up 6/7: mediation start",
            "Start-up 7/7: first screen"};
        // Takes a prefix, so 4 gives the lines up to consent. The count must stay within 0 to 7,
        // since a larger one would read past the end of the list.
        return {all.begin(), all.begin() + steps};
    }

    // Being the first member, it resets the state before the constructor body installs its
    // settings, which would otherwise be wiped, and again after the other members are gone.
    testsupport::ProcessStateGuard guard;
    engine::test::TempFolder folder;
    engine::LogCapture capture;
    std::vector<std::string> loaded;
};

TEST_F(StartupSequenceTest, RunsTheStepsInOrderUpToTheFirstScreen) {
    StartupSequence startup;
    startup.run();
    EXPECT_EQ(startupLines(), linesUpTo(7));
    // The shared state is filled before the save is read: the save's key depends on the project id.
    EXPECT_EQ(shared::SharedUtils::ProjectID, 5150);
    ASSERT_NE(shell::SaveData::Instance, nullptr);
    EXPECT_TRUE(startup.reachedFirstScreen());
    engine.step();
    EXPECT_EQ(loaded, std::vector<std::string>{"SplashScreen"});
}

TEST_F(StartupSequenceTest, ConsentHoldsTheRestUntilThePlayerAnswers) {
    StartupSequence startup;
    startup.setFirstScreen(shell::Scenes::GamePlay);
    std::optional<StartupStepControl> consent;
    // Neither completes nor proceeds, so run() returns with consent begun but unfinished and
    // nothing after it started.
    startup.plug(StartupStep::Consent, [&](const StartupStepControl& step) { consent = step; });
    startup.run();
    EXPECT_EQ(startupLines(), linesUpTo(4));
    engine.runFor(2);
    EXPECT_TRUE(loaded.empty());
    EXPECT_FALSE(startup.hasBegun(StartupStep::ProjectRecord));

    ASSERT_TRUE(consent);
    // The remaining steps run inside this call; the log is compared straight afterwards, with no
    // engine step between.
    consent->complete();
    EXPECT_EQ(startupLines(), linesUpTo(7));
    engine.step();
    EXPECT_EQ(loaded, std::vector<std::string>{"GamePlay"});
}

// The record fetch goes on (and retries) in the background; the mediation
// starts once consent and the record's first outcome are in, whichever is last.
TEST_F(StartupSequenceTest, ABackgroundStepDoesNotHoldUpTheFirstScreenAndOthersWaitForIt) {
    StartupSequence startup;
    std::optional<StartupStepControl> record;
    std::vector<std::string> events;
    startup.plug(StartupStep::ProjectRecord, [&](const StartupStepControl& step) {
        record = step;
        // proceed() lets the sequence move on while the step still counts as incomplete, which
        // keeps the callback waiting on it below from firing.
        step.proceed();
    });
    startup.plug(StartupStep::MediationStart, [&](const StartupStepControl& step) {
        step.proceed();
        step.whenComplete(StartupStep::Consent, [&] { events.push_back("consent was in"); });
        // step is captured by value because this callback runs after the handler has returned,
        // when its reference parameter may no longer exist.
        step.whenComplete(StartupStep::ProjectRecord, [&events, step] {
            events.push_back("networks started");
            step.complete();
        });
    });
    startup.run();
    EXPECT_EQ(startupLines(), linesUpTo(7));
    EXPECT_EQ(events, std::vector<std::string>{"consent was in"});
    EXPECT_FALSE(startup.isComplete(StartupStep::MediationStart));

    ASSERT_TRUE(record);
    record->complete();
    record->complete();
    EXPECT_EQ(events, (std::vector<std::string>{"consent was in", "networks started"}));
    EXPECT_TRUE(startup.isComplete(StartupStep::MediationStart));
    EXPECT_EQ(startupLines().size(), 7u);
}

TEST_F(StartupSequenceTest, AFailingStepIsLoggedAndTheGameStillStarts) {
    StartupSequence startup;
    startup.plug(StartupStep::Consent, [](const StartupStepControl&) { throw std::runtime_error("form unavailable"); });
    startup.run();
    EXPECT_TRUE(capture.has(engine::LogSeverity::Error, "Start-up step 'consent' failed: form unavailable"));
    EXPECT_EQ(startupLines(), linesUpTo(7));
}

TEST_F(StartupSequenceTest, OnlyTheGamesStepsArePluggableAndOnlyBeforeTheyBegin) {
    StartupSequence startup;
    for (StartupStep own : {StartupStep::KitSettings, StartupStep::SharedState, StartupStep::Save,
                            StartupStep::FirstScreen}) {
        EXPECT_FALSE(startup.plug(own, [](const StartupStepControl&) {})) << shell::startupStepName(own);
    }
    EXPECT_TRUE(startup.plug(StartupStep::MediationStart, [](const StartupStepControl& step) { step.complete(); }));
    startup.run();
    // Consent can be plugged before a run, but it has begun by now, so the refusal comes from
    // timing. The second run() below adds no lines either.
    EXPECT_FALSE(startup.plug(StartupStep::Consent, [](const StartupStepControl&) {}));
    startup.run();
    EXPECT_EQ(startupLines().size(), 7u);
}

TEST_F(StartupSequenceTest, AStepFinishingAfterTheSequenceIsGoneDoesNothing) {
    // Declared outside the block so that the control outlives its sequence; the late complete()
    // must leave the log at four lines.
    std::optional<StartupStepControl> consent;
    {
        StartupSequence startup;
        startup.plug(StartupStep::Consent, [&](const StartupStepControl& step) { consent = step; });
        startup.run();
    }
    ASSERT_TRUE(consent);
    consent->complete();
    EXPECT_EQ(startupLines(), linesUpTo(4));
}

} // namespace
