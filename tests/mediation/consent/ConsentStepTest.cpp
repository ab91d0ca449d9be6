/*
 * Runs the consent step against a simulated consent platform and checks when mediation may start,
 * what is stored and when background ads pause and resume. Each launch() replaces the engine and
 * resets the step, but keeps the preferences on disk, so answers carry over from one launch to the
 * next. The platform answers by profile, by a pressed form button or by an event the test raises.
 * The tests then look at starts, which counts completions in the current launch, along with the
 * step state, stored flag, pause state and log. Tracking authorization has its own table at the
 * end.
 */
#include "mediation/consent/AW_AppTracking.h"
#include "mediation/consent/AW_InMobiChoice.h"
#include "mediation/consent/AW_PrivacyConsent.h"
#include "mediation/consent/ConsentStep.h"
#include "mediation/core/BackgroundAds.h"
#include "mediation/settings/AWSettings.h"

#include "sdk/consent/ChoiceCmp.h"

#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TempFolder.h"
#include "engine/time/Time.h"
#include "engine/ui/UiPaths.h"
#include "support/ProcessStateGuard.h"
#include "shared/SharedUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mediation {
namespace {

using engine::Preferences;
using sdk::consent::ChoiceCmp;
using sdk::consent::ConsentAnswer;
using sdk::consent::ConsentProfile;

// launch() places this in the settings, and the first test expects it word for word in the log.
constexpr const char* kCode = "p-SPT4217a-ARNA";

// One launch of the game after another on the same device: each test builds
// the engine, the facade's object and its consent component as a launch does.
class ConsentStepTest : public testing::Test {
protected:
    ConsentStepTest() {
        shared::SharedUtils::EnableLogs = true; // after the guard's reset
        engine::DataFolder::setPath(folder.path());
        Preferences::reload();
    }
    ~ConsentStepTest() override {
        // First, so that the listener is removed and the engine stopped while the settings and
        // data path they may use are still in place.
        stopLaunch();
        AWSettings::SetInstance(nullptr);
        engine::DataFolder::setPath({});
    }

    // Takes the profile by value because the clock is filled in here. Stored preferences are kept,
    // so a test that needs a new device has to clear and save them itself.
    void launch(ConsentProfile profile) {
        stopLaunch();
        Preferences::reload();
        AWSettings::SetInstance(std::make_unique<AWSettings>());
        AWSettings::Instance().ChoicePublisherCode = kCode;
        // Pause and step state are process-wide and do not end with the engine. Without these two
        // resets a second launch would begin with the step already settled.
        BackgroundAds::Reset();
        AW_PrivacyConsent::ResetStep();
        m_engine = std::make_unique<engine::Engine>(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
        m_engine->scenes().registerScene("Empty", [](engine::Scene&) {});
        m_engine->scenes().loadScene("Empty");
        m_engine->step();
        // A constant time keeps the results from depending on the day the tests run.
        profile.Clock = [] { return std::int64_t(17356896000); };
        ChoiceCmp::SetProfile(std::move(profile));
        starts = 0;
        // Added before Initialize() so that an early completion is counted too. The second
        // argument is the owner under which stopLaunch() removes it.
        AW_PrivacyConsent::OnInitialized.add([this] { ++starts; }, this);
        engine::SceneObject* facade = engine::createObject("Adwick");
        engine::dontDestroyOnLoad(facade);
        consent = facade->addComponent<AW_PrivacyConsent>();
        consent->Initialize();
    }
    // Also runs before the first launch, when there is no engine: the reset then does nothing.
    // consent is cleared because the component goes with the engine.
    void stopLaunch() {
        AW_PrivacyConsent::OnInitialized.remove(this);
        m_engine.reset();
        consent = nullptr;
    }

    static ConsentProfile area(bool inside, ConsentAnswer answer = ConsentAnswer::AcceptAll) {
        ConsentProfile p;
        p.InConsentArea = inside;
        p.Answer = answer;
        return p;
    }
    // "ConsentState" as stored on disk, or -1 when absent there.
    int consentStateOnDisk() {
        // Goes past Preferences to the file itself, so a value that was set but not saved is not
        // mistaken for a stored one.
        const std::string text = engine::Files::readAllText(Preferences::filePath()).value_or("");
        const auto at = text.find("\"ConsentState\": ");
        // The searched text is 16 characters long, so at + 16 is the first character of the value
        // and '1' - '0' gives 1. This works for a single digit, which is enough for the values 0
        // and 1 used here.
        return at == std::string::npos ? -1 : text[at + 16] - '0';
    }
    std::vector<std::string> kitLines(const engine::LogCapture& capture) const {
        std::vector<std::string> out;
        for (const auto& e : capture.entries())
            if (e.text.rfind("Adwick: ", 0) == 0) out.push_back(e.text);
        return out;
    }
    engine::Engine& engine() { return *m_engine; }

    // guard comes first and m_engine last, so the engine is destroyed before the folder, and the
    // guard after both.
    testsupport::ProcessStateGuard guard;
    engine::test::TempFolder folder;
    AW_PrivacyConsent* consent = nullptr;
    int starts = 0;

private:
    std::unique_ptr<engine::Engine> m_engine;
};

TEST_F(ConsentStepTest, FirstLaunchOutsideTheAreaCompletesOnLoadAndStartsMediationOnce) {
    // Opened before the launch because Initialize() already writes some of the expected lines.
    engine::LogCapture capture;
    launch(area(false));
    EXPECT_EQ(Preferences::getInt("ConsentState", -1), 0);
    EXPECT_EQ(consentStateOnDisk(), 0) << "written at first start, saved at once";
    // Initialize() alone does not settle the step; the platform's load, which happens while the
    // engine runs, does.
    EXPECT_EQ(AW_PrivacyConsent::StepState(), ConsentStepState::Waiting);
    engine().runFor(3);

    EXPECT_EQ(kitLines(capture), (std::vector<std::string>{
                                     "Adwick: Initializing Privacy consent form !",
                                     "Adwick: InMobi: Initializing Consent form with pCode: p-SPT4217a-ARNA",
                                     "Adwick: InMobi: Consent from loaded | PingResult(gdprApplies: false, cmpLoaded: true)",
                                     "Adwick: Privacy consent has been initialized current status is: 1",
                                 }));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(consentStateOnDisk(), 1);
    EXPECT_TRUE(AW_PrivacyConsent::IsConsentDone());
    EXPECT_FALSE(consent->IsConsentRequired());
    EXPECT_TRUE(AW_PrivacyConsent::GetAdsConsent()) << "no regulation, no opt-out";
    EXPECT_FALSE(ChoiceCmp::IsFormShown());
}

TEST_F(ConsentStepTest, InsideTheAreaTheStepWaitsForTheAnswerAndCompletesOnce) {
    ConsentProfile p = area(true);
    // Makes the form wait for a button press instead of giving the profile's answer by itself.
    p.Interactive = true;
    launch(p);
    // Far longer than a normal load, to show that time passing does not complete the step: the
    // flag stays 0 and mediation is not started.
    engine().runFor(10);
    EXPECT_TRUE(ChoiceCmp::IsFormShown());
    EXPECT_EQ(consentStateOnDisk(), 0);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(consent->IsConsentRequired());
    EXPECT_EQ(consent->GetTCFString(), "");

    ASSERT_TRUE(engine::ui::press("ConsentForm/Consent/Panel/AcceptAllButton"));
    // A few frames let the answer's callbacks arrive; several of them can complete the step, and
    // only the first may.
    engine().runFrames(3);
    EXPECT_EQ(starts, 1) << "three answer callbacks, one completion";
    EXPECT_EQ(consentStateOnDisk(), 1);
    EXPECT_TRUE(AW_PrivacyConsent::GetAdsConsent());
    EXPECT_EQ(consent->GetTCFString()->substr(0, 2), "CQ");
}

TEST_F(ConsentStepTest, ARefusalCompletesTheStepButIsNeverReportedAsConsent) {
    launch(area(true, ConsentAnswer::RejectAll));
    engine().runFor(5);
    EXPECT_EQ(starts, 1);
    // ConsentState records that the question is settled, not what was answered. Code that needs
    // the answer has to ask GetAdsConsent().
    EXPECT_EQ(Preferences::getInt("ConsentState"), 1) << "the step is done";
    EXPECT_FALSE(AW_PrivacyConsent::GetAdsConsent());

    launch(area(true, ConsentAnswer::SomePurposes)); // purposes 1, 7, 8, 9, 10: no ad profiles
    // The refusal from the first launch is still stored, so the form would not come up by itself.
    // Forcing it lets the new profile's partial answer replace the refusal.
    ChoiceCmp::ForceDisplayUI();
    engine().runFor(5);
    EXPECT_FALSE(AW_PrivacyConsent::GetAdsConsent());
}

TEST_F(ConsentStepTest, SecondLaunchInsideTheAreaShowsNoFormAndCompletesOnLoad) {
    launch(area(true));
    engine().runFor(5);
    ASSERT_EQ(starts, 1);

    engine::LogCapture capture;
    // With the answer None there is nothing new to complete the step, so the completion has to
    // come from what the first launch stored. launch() also set starts back to 0, so the 1 below
    // belongs to this launch.
    launch(area(true, ConsentAnswer::None));
    engine().runFor(5);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(ChoiceCmp::IsFormShown());
    EXPECT_FALSE(capture.contains("Consent from shown"));
    EXPECT_TRUE(capture.contains("Privacy consent has been initialized current status is: 1"));
}

TEST_F(ConsentStepTest, PlatformEventsAndWhatEachOneDoes) {
    // One platform event: how to raise it, whether it starts mediation, the flag expected on disk
    // afterwards and its log line. raise is a plain function pointer, which works because the
    // lambdas capture nothing.
    struct Case {
        const char* event;
        void (*raise)();
        bool completes;
        int consentState;
        const char* line;
        engine::LogSeverity severity;
    };
    // The stored flag and the start of mediation are separate columns because they can differ: the
    // ccpa row stores 1 without a start. Error and shown leave the flag at 0.
    const Case cases[] = {
        {"error", [] { ChoiceCmp::Events().cmpDidError.invoke("offline"); }, false, 0,
         "Adwick: InMobi: Consent from failed to load. Error: offline", engine::LogSeverity::Error},
        {"ccpa", [] { ChoiceCmp::Events().didReceiveCCPAConsent.invoke("1YNN"); }, false, 1,
         "Adwick: InMobi: Consent form received CCPA consent.", engine::LogSeverity::Info},
        {"additional", [] { ChoiceCmp::Events().didReceiveAdditionalConsent.invoke("2~~dv."); }, true, 1,
         "Adwick: InMobi: Consent form received additional consent.", engine::LogSeverity::Info},
        {"iab", [] { ChoiceCmp::Events().didReceiveIABVendorConsent.invoke({}); }, true, 1,
         "Adwick: InMobi: Consent form received IAB Vendor consent.", engine::LogSeverity::Info},
        {"non-iab", [] { ChoiceCmp::Events().didReceiveNonIABVendorConsent.invoke({}); }, true, 1,
         "Adwick: InMobi: Consent form received Non-IAB Vendor consent.", engine::LogSeverity::Info},
        {"shown", [] { ChoiceCmp::Events().cmpDidShow.invoke(); }, false, 0, "Adwick: InMobi: Consent from shown.",
         engine::LogSeverity::Info},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Preferences::deleteAll();
        // Saved as well as deleted, since launch() reloads from disk and would bring back the
        // previous case's flag.
        Preferences::save();
        ConsentProfile never = area(true);
        never.LoadSeconds = 1e9; // the platform itself stays silent
        launch(never);
        // After launch(), which resets the pause. Starting from paused is what makes the resume
        // check below mean something.
        BackgroundAds::Pause();
        engine::LogCapture capture;
        c.raise();
        EXPECT_TRUE(capture.has(c.severity, c.line));
        EXPECT_EQ(starts, c.completes ? 1 : 0);
        EXPECT_EQ(consentStateOnDisk(), c.consentState);
        c.raise();
        EXPECT_EQ(starts, c.completes ? 1 : 0) << "at most once";
        // Just past the two-second delay before ads resume. The shown event must leave them
        // paused, because the form is still up.
        engine().runFor(2.1);
        EXPECT_EQ(BackgroundAds::IsPaused(), std::string(c.event) == "shown") << "every answer and error resumes ads";
    }
}

TEST_F(ConsentStepTest, ReopeningPausesBackgroundAdsUntilTwoRealSecondsAfterTheAnswer) {
    ConsentProfile p = area(true);
    p.Interactive = true;
    launch(p);
    engine().runFor(2);
    ASSERT_TRUE(engine::ui::press("ConsentForm/Consent/Panel/RejectAllButton"));
    engine().runFor(3);
    ASSERT_EQ(starts, 1);
    ASSERT_FALSE(BackgroundAds::IsPaused());

    // Stops game time, so the resume is seen only if the delay runs on unscaled time, as it must
    // when a paused game opens the form.
    engine::Time::setTimeScale(0);
    consent->ShowConsent();
    EXPECT_TRUE(BackgroundAds::IsPaused()) << "at once";
    // Ten times the resume delay, to show that the delay counts from the answer and not from the
    // opening of the form.
    engine().runFor(20);
    ASSERT_TRUE(ChoiceCmp::IsFormShown());
    EXPECT_TRUE(BackgroundAds::IsPaused()) << "for as long as the form is up";

    // Negative means no answer yet; the listener overwrites it with the unscaled time at which the
    // answer arrives.
    double answeredAt = -1;
    ChoiceCmp::Events().didReceiveIABVendorConsent.add(
        [&](const sdk::consent::GdprData&) { answeredAt = engine::Time::unscaledTime(); });
    ASSERT_TRUE(engine::ui::press("ConsentForm/Consent/Panel/AcceptAllButton"));
    ASSERT_TRUE(engine().runUntil([&] { return answeredAt >= 0; }, 1));
    ASSERT_TRUE(engine().runUntil([] { return !BackgroundAds::IsPaused(); }, 5));
    const double waited = engine::Time::unscaledTime() - answeredAt;
    EXPECT_GE(waited, 2.0 - 1e-6);
    // Allows for the resume being noticed on a frame boundary: at 60 frames a second the limit is
    // 2.025 seconds, one and a half frames over. The lower bound gives way only for rounding.
    EXPECT_LE(waited, 2.0 + 1.5 / 60.0);
    EXPECT_EQ(starts, 1) << "mediation is not started a second time";
    EXPECT_TRUE(AW_PrivacyConsent::GetAdsConsent()) << "the new answer counts";

    ASSERT_EQ(shared::ConsentDialogue::Instance(), consent) << "the privacy button's way in";
    shared::ConsentDialogue::Instance()->ShowConsentDialogue();
    EXPECT_TRUE(BackgroundAds::IsPaused());
    engine().runFrames(2);
    EXPECT_TRUE(ChoiceCmp::IsFormShown());
    // Puts game time back to normal speed after the frozen part of the test.
    engine::Time::setTimeScale(1);
}

TEST_F(ConsentStepTest, APlatformFailureLeavesTheStepIncompleteAndAdsResumed) {
    ConsentProfile p = area(true);
    p.FailToLoad = true;
    launch(p);
    // Paused by hand so that the later check proves the failure itself resumed the ads.
    BackgroundAds::Pause();
    engine().runFor(5);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(AW_PrivacyConsent::StepState(), ConsentStepState::Failed);
    EXPECT_FALSE(BackgroundAds::IsPaused());
    EXPECT_FALSE(AW_PrivacyConsent::GetAdsConsent());

    // The pause comes at once and the error then starts the two-second delay, so 2.5 seconds are
    // enough to see it lifted.
    consent->ShowConsent(); // the platform never loaded: an error, and the pause does not stick
    EXPECT_TRUE(BackgroundAds::IsPaused());
    engine().runFor(2.5);
    EXPECT_FALSE(BackgroundAds::IsPaused());
    EXPECT_EQ(starts, 0);
}

TEST_F(ConsentStepTest, TheStartupStepReportsOnceHoweverItSettles) {
    launch(area(false));
    std::vector<ConsentStepState> reports;
    // launch() has already begun the step, so this must attach to it and not create a second
    // component, which the count further down confirms.
    BeginConsentStep([&](ConsentStepState s) { reports.push_back(s); }); // joins the step under way
    engine().runFor(3);
    EXPECT_EQ(reports, std::vector<ConsentStepState>{ConsentStepState::Completed});
    BeginConsentStep([&](ConsentStepState s) { reports.push_back(s); }); // already settled: at once
    // Checked with no frame run in between, so the report has to arrive within the call.
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(engine::findAll<AW_PrivacyConsent>().size(), 1u) << "one consent component";

    // The step would otherwise still count as completed, and the next call would report that at
    // once.
    AW_PrivacyConsent::ResetStep();
    ConsentProfile failing = area(true);
    failing.FailToLoad = true;
    ChoiceCmp::SetProfile(failing);
    reports.clear();
    engine::Engine fresh(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
    // Set again after the new engine is built, so the failing profile is the one in force when the
    // step begins.
    ChoiceCmp::SetProfile(failing);
    AWSettings::Instance().ChoicePublisherCode = kCode;
    BeginConsentStep([&](ConsentStepState s) { reports.push_back(s); });
    fresh.runFor(3);
    EXPECT_EQ(reports, std::vector<ConsentStepState>{ConsentStepState::Failed});
    // No facade was created under the new engine, so the step had to make its own object for the
    // component.
    EXPECT_NE(engine::findObject("AdwickConsent"), nullptr);
}

TEST_F(ConsentStepTest, AFormClosedWithoutAnAnswerDoesNotLeaveAdsPaused) {
    ConsentProfile p = area(true);
    p.Interactive = true;
    launch(p);
    engine().runFor(2);
    ASSERT_TRUE(engine::ui::press("ConsentForm/Consent/Panel/AcceptAllButton"));
    engine().runFor(3);
    // The step completed earlier in this launch, so this form is a reopening and its loss must not
    // undo that result.
    consent->ShowConsent();
    engine().runFor(1);
    ASSERT_TRUE(ChoiceCmp::IsFormShown());
    // Removes the form without a button press, so no answer event is on its way to lift the pause.
    engine::destroy(engine::ui::find("ConsentForm"));
    engine().runFor(2.5);
    EXPECT_FALSE(BackgroundAds::IsPaused());
    EXPECT_EQ(AW_PrivacyConsent::StepState(), ConsentStepState::Completed) << "an error after completion changes nothing";
}

TEST_F(ConsentStepTest, QueriesBeforeThePlatformComponentExist) {
    // launch() is not used, because it would initialize the component. The engine is here so that
    // objects can be created.
    engine::Engine e(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
    auto* lone = engine::createObject("Lone")->addComponent<AW_PrivacyConsent>();
    EXPECT_FALSE(lone->GetTCFString());
    EXPECT_FALSE(lone->IsConsentRequired());
    // With no platform there would be no later event to resume ads, so the call must not leave
    // them paused.
    lone->ShowConsent();
    EXPECT_FALSE(BackgroundAds::IsPaused());
}

TEST_F(ConsentStepTest, TrackingStatusTable) {
    launch(area(false));
    auto* tracking = engine::createObject("Tracking")->addComponent<AW_AppTracking>();
    std::vector<int> raised;
    AW_AppTracking::OnAuthorizationRequestCompleted.add([&](int s) { raised.push_back(s); }, this);
    // stored is the preference expected after the call, which for an unrecognized status is
    // whatever was there before. A null line means that nothing may be logged.
    struct Case {
        int status;
        const char* line;
        int stored;
        bool raises;
    };
    // Order matters: status 7 comes last and expects the 3 left by the case before it, which shows
    // that an unknown status neither overwrites the stored value nor raises the event.
    for (const Case& c : {Case{0, "Adwick: AppTracking not determined", 0, true},
                          // Raised too: mediation waits for this event on an Apple build.
                          Case{1, "Adwick: AppTracking already initialized", 1, true},
                          Case{2, "Adwick: AppTracking denied", 2, true},
                          Case{3, "Adwick: AppTracking restricted", 3, true}, Case{7, nullptr, 3, false}}) {
        SCOPED_TRACE(c.status);
        raised.clear();
        engine::LogCapture capture;
        tracking->AuthorizationTrackingReceived(c.status);
        if (c.line) EXPECT_TRUE(capture.has(engine::LogSeverity::Info, c.line));
        else EXPECT_TRUE(kitLines(capture).empty());
        EXPECT_EQ(Preferences::getInt("app_tracking", -1), c.stored);
        EXPECT_FALSE(Preferences::isDirty()) << "saved at once";
        EXPECT_EQ(raised, c.raises ? std::vector<int>{c.status} : std::vector<int>{});
    }

    raised.clear();
    tracking->GetAuthorization(true); // a Google build has no prompt
    engine().runFrames(3);
    EXPECT_TRUE(raised.empty());
    // The platform is switched after the Google check, so the same component now takes the Apple
    // path and reports status 0 within a few frames.
    AWSettings::SetPlatform(shared::Platforms::Apple);
    tracking->Initialize();
    engine().runFrames(3);
    EXPECT_EQ(raised, std::vector<int>{0});
    // The listener holds a reference to the local raised, so it has to be removed before the test
    // returns.
    AW_AppTracking::OnAuthorizationRequestCompleted.remove(this);
}

} // namespace
} // namespace mediation
