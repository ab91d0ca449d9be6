// The bootstrap as the start-up's "project record" step.

#include <gtest/gtest.h>

#include "shell/bootstrap/BootstrapFixture.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/TempFolder.h"
#include "shell/bootstrap/ProjectRecordStep.h"

namespace {

using namespace boottest;
using engine::ScriptedTransport;
using Reply = ScriptedTransport::Reply;
using shell::StartupStep;

class ProjectRecordStepTest : public BootstrapFixture {
protected:
    // The folder member is built before this body runs, so its path exists already. The destructor
    // clears the path while the folder still exists, since members are destroyed after the
    // destructor's body.
    ProjectRecordStepTest() { engine::DataFolder::setPath(folder.path()); }
    ~ProjectRecordStepTest() override { engine::DataFolder::setPath({}); }
    engine::test::TempFolder folder;
    shell::StartupSequence startup;
};

TEST_F(ProjectRecordStepTest, ProceedsAtOnceAndCompletesWithTheFirstAttempt) {
    Reply slow = Reply::refused();
    // Holds the answer back for a few polls, so the step can be seen unfinished after run()
    // returns.
    slow.polls = 3;
    service.reply(slow);
    bool stepDone = false;
    startup.plug(StartupStep::ProjectRecord, shell::ProjectRecordStep());
    startup.plug(StartupStep::Consent, [](const shell::StartupStepControl& s) { s.complete(); });
    startup.plug(StartupStep::MediationStart, [&](const shell::StartupStepControl& s) {
        // Only asks to be told; this step completes at once on the next line, so the sequence does
        // not wait for the record.
        s.whenComplete(StartupStep::ProjectRecord, [&] { stepDone = true; });
        s.complete();
    });
    startup.setFirstScreen("Nowhere");
    engine.scenes().registerScene("Nowhere", [](engine::Scene&) {});
    startup.run();
    EXPECT_TRUE(startup.reachedFirstScreen()) << "the fetch never holds up the first screen";
    EXPECT_FALSE(startup.isComplete(StartupStep::ProjectRecord));
    ASSERT_NE(shell::PFM_Initializer::Instance(), nullptr);

    engine.runFrames(5);
    EXPECT_TRUE(startup.isComplete(StartupStep::ProjectRecord)) << "a failed first attempt completes it too";
    EXPECT_TRUE(stepDone);
    EXPECT_EQ(service.requests().size(), 1u);
    // The step has let go of the event after the first attempt, so later retries cannot complete
    // it again.
    EXPECT_EQ(shell::PFM_Initializer::Instance()->OnFetchAttempt.listenerCount(), 0);

    // The retries go on behind the started game, on the same bootstrap.
    service.reply(Reply::ok(recordJson()));
    // One second past the 20 s retry gap.
    engine.runFor(21);
    EXPECT_TRUE(shell::PFM_Initializer::Instance()->HasFetchedRecord());
    EXPECT_EQ(engine::findAll<shell::PFM_Initializer>().size(), 1u);
}

TEST_F(ProjectRecordStepTest, AnUnassignedProjectCompletesAtOnce) {
    shell::PFMSettings::Instance().ProjectID = -1;
    // The shared state holds its own copy of the project id, so the change is passed on before the
    // step runs.
    shell::PFMSettings::OverrideSharedData();
    startup.plug(StartupStep::ProjectRecord, shell::ProjectRecordStep());
    startup.setFirstScreen("Nowhere");
    engine.scenes().registerScene("Nowhere", [](engine::Scene&) {});
    startup.run();
    // Checked before any frame is run: completion has to happen inside run() itself.
    EXPECT_TRUE(startup.isComplete(StartupStep::ProjectRecord));
    engine.runFor(30);
    EXPECT_TRUE(service.requests().empty());
}

} // namespace
