// The game's start-up with the consent step in it: the first screen waits
// for the player's answer, and a failed platform does not keep the game from
// starting.

#include "match/MatchFixture.h"

#include "content/launch/Launch.h"
#include "mediation/consent/AW_PrivacyConsent.h"
#include "sdk/consent/ChoiceCmp.h"

#include "engine/ui/UiPaths.h"

#include <memory>

namespace {

// Drives the start-up sequence with a chosen consent profile and real frames. Both the `startup`
// steps and the consent services are queried afterwards, so a test can tell a sequence held at
// consent from one that has moved on.
class ConsentStartupTest : public matchtest::MatchFixture {
protected:
    void start(sdk::consent::ConsentProfile profile) {
        content::Launch launch = content::Launch::on(shell::Scenes::GamePlay);
        // The profile has to be in the launch before `start`. The one step after it only sets
        // things going; each test then decides how much time passes.
        launch.consent = std::move(profile);
        launch.start(engine, startup);
        engine.step();
    }
    bool onFirstScreen() { return engine.scenes().activeScene().name() == "GamePlay"; }
    shell::StartupSequence startup;
};

TEST_F(ConsentStartupTest, TheFirstScreenWaitsForThePlayersAnswer) {
    sdk::consent::ConsentProfile p;
    p.Interactive = true;
    start(p);
    // Twenty simulated seconds without an answer must not count as one: the form stays up and the
    // later ProjectRecord step has not begun.
    engine.runFor(20);
    EXPECT_TRUE(sdk::consent::ChoiceCmp::IsFormShown());
    EXPECT_FALSE(startup.hasBegun(shell::StartupStep::ProjectRecord));
    EXPECT_FALSE(onFirstScreen());

    // Rejecting is an answer too: the step completes and the game goes on, with ads consent false.
    ASSERT_TRUE(engine::ui::press("ConsentForm/Consent/Panel/RejectAllButton"));
    engine.runFrames(5);
    EXPECT_TRUE(startup.isComplete(shell::StartupStep::Consent));
    EXPECT_TRUE(startup.reachedFirstScreen());
    EXPECT_TRUE(mediation::AW_PrivacyConsent::IsConsentDone());
    EXPECT_FALSE(mediation::AW_PrivacyConsent::GetAdsConsent());
}

TEST_F(ConsentStartupTest, AFailedPlatformStillStartsTheGameWithoutMediation) {
    sdk::consent::ConsentProfile p;
    p.FailToLoad = true;
    start(p);
    engine.runFor(2);
    EXPECT_TRUE(startup.reachedFirstScreen());
    EXPECT_EQ(mediation::AW_PrivacyConsent::StepState(), mediation::ConsentStepState::Failed);
}

} // namespace
