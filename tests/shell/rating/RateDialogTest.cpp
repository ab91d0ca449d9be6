// The rating and feedback dialog against a scripted project service.

#include <gtest/gtest.h>

#include <set>

#include "engine/EngineFixture.h"
#include "engine/net/HttpClient.h"
#include "engine/net/ScriptedTransport.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TempFolder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiPaths.h"
#include "shared/ServiceSettings.h"
#include "shared/SharedUtils.h"
#include "shell/ads/FakeMediation.h"
#include "shell/notifications/PFM_NotificationToast.h"
#include "shell/rating/PFM_RateDialog.h"
#include "shell/rating/RateSystem.h"
#include "shell/settings/PFMSettings.h"
#include "support/ProcessStateGuard.h"

namespace {

using namespace shell;
using engine::LogSeverity;
using engine::Preferences;
using engine::ScriptedTransport;
using Reply = ScriptedTransport::Reply;
namespace ui = engine::ui;

// The settings built below carry this value, and the posting test expects it back unchanged in the
// request's "signature" header.
constexpr const char* kSignature = "stadev-9999-ab12cd34ef56ab12cd34ef56ab12cd";

// A test queues replies on the service, opens a dialog through RateSystem, drives it by widget
// path and then lets the engine run frames. Afterwards it checks what was sent, shown, stored and
// logged.
class RateDialogTest : public enginetest::EngineFixture {
protected:
    // Declared first, so C++ builds it before the other members here and destroys it after them,
    // once the destructor's body has run too.
    testsupport::ProcessStateGuard guard;
    engine::test::TempFolder folder;
    engine::LogCapture capture;
    adstest::FakeMediation mediation;
    // The client takes the transport over through the unique_ptr. The test holds a plain reference
    // to it, for queueing replies and reading the recorded requests.
    ScriptedTransport& service = engine::HttpClient::get().useTransport(std::make_unique<ScriptedTransport>());
    // Raised by the listener the constructor adds to OnFeedbackSubmitted. It stays 0 when a
    // submission fails.
    int submitted = 0;

    // The data folder is switched before the preferences are reloaded, so that the reload runs
    // with the temporary path in place. The settings are in place before a test can open its first
    // dialog.
    RateDialogTest() {
        engine::DataFolder::setPath(folder.path());
        Preferences::reload();
        // A copy of the current settings with just the address changed, so the other fields keep
        // their values.
        auto services = shared::ServiceSettings::Current();
        services.CoreUrl = "http://service.test";
        shared::ServiceSettings::Override(services);
        auto s = std::make_unique<PFMSettings>();
        s->ProjectID = 4217;
        s->UserSignature = kSignature;
        s->EnableLogs = true;
        PFMSettings::ReplaceInstance(std::move(s));
        RateSystem::OnFeedbackSubmitted.add([this] { ++submitted; });
    }
    // Members outlive the destructor's body, so the path is reset while the temporary folder still
    // exists.
    ~RateDialogTest() override { engine::DataFolder::setPath({}); }

    // Dereferences without a check: a popup must have been shown first.
    PFM_RateDialog& dialog() { return *PFM_RateDialog::Instance(); }
    // Sets the slider itself and not through a click, so a test can give values between two stars.
    void rate(float stars) { dialog().ratingSlider->setValue(stars); }
    // An ASSERT in a helper returns from the helper alone. A path that can't be pressed fails the
    // test and is printed, but the test's next lines still run.
    void press(const std::string& path) { ASSERT_TRUE(ui::press("Rate-Dialog/" + path)) << path; }
    bool shown(const std::string& path) { return ui::isVisible("Rate-Dialog/" + path); }
    // The press puts the input field in focus first, since typeText names no target. If the press
    // fails, nothing is typed.
    void type(const std::string& text) {
        ASSERT_TRUE(ui::press("Rate-Dialog/FeedbackPanel/ReviewInput"));
        ui::UiEventSystem::get().typeText(text);
    }
    // Gives an empty string when there is no toast or it has no text widget, so a comparison fails
    // cleanly instead of dereferencing null.
    std::string toast() {
        auto* t = PFM_NotificationToast::Instance();
        return t && t->notificationText ? t->notificationText->text() : "";
    }
    // Counts whole entries in the mediation's call list. A name that merely starts the same way
    // doesn't match.
    int designEvents(const std::string& name) {
        return int(std::count(mediation.calls.begin(), mediation.calls.end(), "GenericDesignEvent " + name));
    }
    bool panelsClosed() { return !shown("RatingPanel") && !shown("FeedbackPanel") && !shown("Loader") && !shown("Background"); }
};

// A value halfway between two stars goes to the even one: 0.5 gives 0, 1.5 and 2.5 both give 2,
// and 3.5 and 4.5 both give 4. Other values go to the nearest star, so 2.51 gives 3 and 4.49 gives
// 4.
TEST_F(RateDialogTest, StarsRoundHalvesToEven) {
    const std::pair<float, int> cases[] = {{0, 0}, {0.4f, 0}, {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {2.51f, 3},
                                           {3.5f, 4}, {4.49f, 4}, {4.5f, 4}, {5, 5}};
    for (auto [value, stars] : cases) EXPECT_EQ(PFM_RateDialog::RoundStars(value), stars) << value;
    RateSystem::ShowRatePopup();
    rate(2.5f);
    EXPECT_EQ(dialog().CurrentRating(), 2);
    // The images count from 0. With a rating of 2, index 1 is the last filled star and index 2 the
    // first empty one.
    EXPECT_EQ(dialog().starImages[1]->color(), dialog().filledStar->color());
    EXPECT_EQ(dialog().starImages[2]->color(), dialog().defaultStar->color());
}

// Four stars skip the feedback panel: the submit button itself starts the request. The thanks, the
// stored rating and the events are checked after the accepted answer has been handled.
TEST_F(RateDialogTest, FourOrMoreStarsPostAtOnceAndThankForTheRating) {
    service.reply(Reply::ok("{}"));
    RateSystem::ShowRatePopup();
    EXPECT_TRUE(capture.has(LogSeverity::Info, "Playframe: Rate Dialogue Loaded"));
    EXPECT_TRUE(shown("RatingPanel"));
    rate(4);
    press("RatingPanel/SubmitRating");
    // Checked before a frame has run, so the closing can't have waited for the answer.
    EXPECT_TRUE(panelsClosed()) << "a rating alone closes the dialog at once";
    engine.runFrames(3);

    // An ASSERT, because the next line takes element 0.
    ASSERT_EQ(service.requests().size(), 1u);
    const engine::RecordedRequest& r = service.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path(), "http://service.test/review/add");
    EXPECT_EQ(r.query("pid"), "4217");
    EXPECT_EQ(r.query("platform"), "Google");
    ASSERT_EQ(r.formItems().size(), 2u);
    EXPECT_EQ(r.formItems()[0], std::make_pair(std::string("rating"), std::string("4")));
    // A rating without text still sends the review field, empty. The comparison by index also
    // fixes the order of the two fields.
    EXPECT_EQ(r.formItems()[1], std::make_pair(std::string("review"), std::string("")));
    EXPECT_EQ(r.header("signature"), kSignature);
    EXPECT_EQ(r.header("userid"), dialog().UserId());

    EXPECT_EQ(toast(), "Thank you for your rating.");
    EXPECT_EQ(Preferences::getInt("Rating"), 4);
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(designEvents("feedback_submitted"), 1);
    EXPECT_EQ(designEvents("rateus_submited"), 1);
}

// Follows the low-rating path from the stars to the accepted feedback. Submitting three stars
// sends nothing yet, and the send button follows the text: off when empty, on after one letter,
// off again after the backspace.
TEST_F(RateDialogTest, ThreeOrFewerStarsOpenTheFeedbackPanelWhoseSendNeedsText) {
    // Holds characters with a meaning of their own in a form body (&, =, +), a line break and a
    // two-byte UTF-8 letter. The field must still arrive equal to this text, which it wouldn't if
    // one were sent unescaped.
    const std::string text = "a&b=c+d\nsecond line, \xc3\xbcnicode";
    service.reply(Reply::ok("{}"));
    RateSystem::ShowRatePopup();
    rate(3);
    press("RatingPanel/SubmitRating");
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(shown("FeedbackPanel"));
    EXPECT_FALSE(shown("RatingPanel"));
    EXPECT_FALSE(dialog().submitFeedbackButton->interactable());
    type("x");
    EXPECT_TRUE(dialog().submitFeedbackButton->interactable());
    ui::UiEventSystem::get().backspace();
    EXPECT_FALSE(dialog().submitFeedbackButton->interactable()) << "unusable again once the text is gone";
    dialog().reviewInputField->setText(text); // pasted: a typed line break would end the edit
    press("FeedbackPanel/SubmitFeedback");
    // Feedback with text keeps a loader up until the answer comes, unlike a bare rating, which
    // closes the dialog at once.
    EXPECT_TRUE(shown("Loader"));
    engine.runFrames(3);
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].field("review"), text);
    EXPECT_EQ(service.requests()[0].field("rating"), "3");
    EXPECT_EQ(toast(), "Thank you for your feedback.");
    EXPECT_TRUE(panelsClosed());
    EXPECT_EQ(Preferences::getInt("Rating"), 3);
}

// Every way a submission can end other than acceptance: the loader hides,
// the failure toast shows, nothing is stored, no "feedback_submitted".
struct Failure {
    // Serves both as the printed form of the parameter and, stripped of punctuation, as part of
    // the test's name.
    const char* label;
    Reply reply;
};
// GoogleTest finds this by argument-dependent lookup and prints the label where it would otherwise
// dump the struct's bytes.
void PrintTo(const Failure& f, std::ostream* os) { *os << f.label; }

class RateFailureTest : public RateDialogTest, public testing::WithParamInterface<Failure> {};

// One body for each kind of failure. The feedback popup is opened directly, so no stars are chosen
// before the text is sent.
TEST_P(RateFailureTest, HidesTheLoaderAndShowsTheFailureToast) {
    service.reply(GetParam().reply);
    RateSystem::ShowFeedbackPopup();
    type("too hard");
    press("FeedbackPanel/SubmitFeedback");
    // The same wait serves each ending, so it has to be long enough for the time-out as well.
    engine.runFor(31);
    EXPECT_FALSE(shown("Loader"));
    EXPECT_TRUE(panelsClosed());
    EXPECT_EQ(toast(), "Failed. Try again Later !");
    EXPECT_TRUE(capture.contains("Playframe: Error while submitting feedback: "));
    // Asks for the key and not its value, so that even a stored 0 would be noticed.
    EXPECT_FALSE(Preferences::hasKey("Rating"));
    EXPECT_EQ(submitted, 0);
    EXPECT_EQ(designEvents("feedback_submitted"), 0);
    // The sending state must end with a failure too, or a later submit would be taken for a second
    // one in flight and ignored.
    EXPECT_FALSE(dialog().IsSending());
}

INSTANTIATE_TEST_SUITE_P(Endings, RateFailureTest,
                         testing::Values(Failure{"500", Reply::withStatus(500)}, Failure{"refused", Reply::refused()},
                                         Failure{"time-out", Reply::timeout()},
                                         Failure{"cut short", [] {
                                                     // The body is two bytes long while the header
                                                     // promises 50, so the answer ends 48 bytes early
                                                     // although it starts as a success.
                                                     Reply r = Reply::ok("{}");
                                                     r.headers.push_back({"Content-Length", "50"});
                                                     return r;
                                                 }()}),
                         [](const testing::TestParamInfo<Failure>& info) {
                             // GoogleTest allows no spaces or hyphens in a parameter's name:
                             // "time-out" becomes "timeout" and "cut short" becomes "cutshort".
                             std::string name = info.param.label;
                             // The cast matters because std::isalnum is undefined for negative
                             // values, which a plain char can hold.
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

// The id of -1 replaces the fixture's 4217 before the dialog opens. No reply is queued, as the
// submission has to stop before it reaches the service.
TEST_F(RateDialogTest, AnUnassignedProjectHidesTheLoaderAndSendsNothing) {
    PFMSettings::Instance().ProjectID = -1;
    RateSystem::ShowFeedbackPopup();
    type("hello");
    press("FeedbackPanel/SubmitFeedback");
    engine.runFrames(3);
    EXPECT_TRUE(service.requests().empty());
    EXPECT_FALSE(shown("Loader"));
    EXPECT_EQ(toast(), "Failed. Try again Later !");
    EXPECT_TRUE(capture.has(LogSeverity::Error, "Playframe: Project Id hasn't been assigned. Please sync this project !"));
}

TEST_F(RateDialogTest, ASecondSubmitWhileOneIsInFlightIsIgnored) {
    Reply slow = Reply::ok("{}");
    // Keeps the request unanswered for ten polls. It is still open at the second press, one step
    // after the first, and done within the 15 frames that follow.
    slow.polls = 10;
    service.reply(slow);
    RateSystem::ShowFeedbackPopup();
    type("first");
    press("FeedbackPanel/SubmitFeedback");
    engine.step();
    press("FeedbackPanel/SubmitFeedback");
    engine.runFrames(15);
    EXPECT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(submitted, 1);
}

// Two rounds over a stored rating of 2. Skipping with 2 sends nothing; skipping with 1 posts the
// rating with an empty review.
TEST_F(RateDialogTest, SkipFeedbackSendsTheRatingOnlyWhenItChanged) {
    Preferences::setInt("Rating", 2);
    // One reply is enough: the first round must leave it unused for the second.
    service.reply(Reply::ok("{}"));
    RateSystem::ShowRatePopup();
    EXPECT_EQ(dialog().CurrentRating(), 2) << "the dialog opens on the stored rating";
    // Two stars lead to the feedback panel, which holds the skip button.
    press("RatingPanel/SubmitRating");
    press("FeedbackPanel/SkipFeedback");
    engine.runFrames(3);
    EXPECT_TRUE(service.requests().empty()) << "the same rating as stored: nothing to send";
    EXPECT_TRUE(panelsClosed());

    RateSystem::ShowRatePopup();
    rate(1);
    press("RatingPanel/SubmitRating");
    press("FeedbackPanel/SkipFeedback");
    engine.runFrames(3);
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].field("rating"), "1");
    EXPECT_EQ(service.requests()[0].field("review"), "");
    EXPECT_EQ(toast(), "Thank you for your rating.");
}

// The first dialog ends as a rating alone, the second with text. Had that state carried over, the
// second would close without its feedback panel or give thanks for a rating.
TEST_F(RateDialogTest, ANewDialogForgetsThatTheLastSentARatingOnly) {
    service.reply(Reply::ok("{}"));
    service.reply(Reply::ok("{}"));
    RateSystem::ShowRatePopup();
    rate(5);
    press("RatingPanel/SubmitRating");
    engine.runFrames(3);
    ASSERT_EQ(toast(), "Thank you for your rating.");

    RateSystem::ShowRatePopup();
    rate(2);
    press("RatingPanel/SubmitRating");
    EXPECT_TRUE(shown("FeedbackPanel")) << "the feedback panel stays open for its text";
    type("more levels");
    press("FeedbackPanel/SubmitFeedback");
    EXPECT_TRUE(shown("Loader"));
    engine.runFrames(3);
    // The list still holds the first dialog's request, so the feedback is at index 1. The checked
    // at() throws if it was never sent.
    EXPECT_EQ(service.requests().at(1).field("review"), "more levels");
    EXPECT_EQ(toast(), "Thank you for your feedback.");
}

TEST_F(RateDialogTest, TheUserIdIs32CharactersAndSurvivesARestart) {
    // A set drops duplicates, so a size of 50 at the end proves that no id was repeated.
    std::set<std::string> ids;
    for (int i = 0; i < 50; ++i) {
        const std::string id = RateSystem::GenerateRandomUserId();
        ASSERT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of(RateSystem::chars), std::string::npos);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 50u);

    RateSystem::ShowRatePopup();
    // A copy, because the dialog it comes from is destroyed before the comparison.
    const std::string first = dialog().UserId();
    EXPECT_EQ(first.size(), 32u);
    // A new launch: a fresh dialog reads the same id back from the disk.
    engine::destroyImmediate(&dialog().object());
    Preferences::reload();
    // Opened through the other popup this time, so both entry points must arrive at the same id.
    RateSystem::ShowFeedbackPopup();
    EXPECT_EQ(dialog().UserId(), first);
}

// The popup is shown twice and the event raised once. One opened page shows that the second
// showing didn't add a second handler.
TEST_F(RateDialogTest, AGoodRatingOpensTheStorePage) {
    PFMSettings::Instance().RateUs_Google = "https://play.google.com/store/apps/details?id=com.aldova.spintops";
    // The list of opened addresses is static, so entries from earlier code are cleared before
    // counting.
    engine::AppInfo::clearOpenedURLs();
    RateSystem::ShowRatePopup();
    RateSystem::ShowRatePopup();
    RateSystem::OnGoodRating.invoke();
    ASSERT_EQ(engine::AppInfo::openedURLs().size(), 1u);
    EXPECT_EQ(engine::AppInfo::openedURLs()[0], "https://play.google.com/store/apps/details?id=com.aldova.spintops");
}

} // namespace

namespace {

TEST_F(RateDialogTest, PortraitGamesGetThePortraitView) {
    // Set before the popup is shown, since the view's path follows from the orientation.
    shared::SharedUtils::GameOrientation = shared::Orientation::Portrait;
    EXPECT_EQ(RateSystem::ViewPath(), "Prefabs/Rate-Dialog (Portrait)");
    RateSystem::ShowFeedbackPopup();
    // Stops here if no dialog came from the portrait path, before its panels are looked up.
    ASSERT_NE(PFM_RateDialog::Instance(), nullptr);
    EXPECT_TRUE(capture.has(LogSeverity::Info, "Playframe: Feedback Dialogue Loaded"));
    EXPECT_TRUE(shown("FeedbackPanel"));
    EXPECT_EQ(capture.count(LogSeverity::Error), 0);
}

} // namespace

namespace {

// Walks through each whole rating in one process: 1 to 3 open the feedback panel and send nothing,
// 4 and 5 post at once.
TEST_F(RateDialogTest, TheRatingTable) {
    for (int stars = 1; stars <= 5; ++stars) {
        SCOPED_TRACE(stars);
        // Without this the round for 5 stars would also count the request from the round for 4.
        service.clearRequests();
        // Queued just for the rounds that send, so no unused reply is left for a later one.
        if (stars >= 4) service.reply(Reply::ok("{}"));
        RateSystem::ShowRatePopup();
        rate(float(stars));
        press("RatingPanel/SubmitRating");
        engine.runFrames(3);
        if (stars >= 4) {
            ASSERT_EQ(service.requests().size(), 1u) << "posted at once";
            EXPECT_EQ(service.requests()[0].field("rating"), std::to_string(stars));
            EXPECT_EQ(toast(), "Thank you for your rating.");
            EXPECT_TRUE(panelsClosed());
        } else {
            EXPECT_TRUE(service.requests().empty());
            EXPECT_TRUE(shown("FeedbackPanel")) << "asks for feedback";
            // Closes the panel so that the next round starts without it.
            press("FeedbackPanel/CloseFeedback");
        }
    }
}

} // namespace

namespace {

// The first dialog closes on submit while its request is still open, and a second is shown before
// the answer comes. The late answer may show its toast but must not close the new panel.
TEST_F(RateDialogTest, AnAnswerArrivingLaterLeavesADialogOpenedMeanwhile) {
    Reply slow = Reply::ok("{}");
    slow.polls = 10;
    service.reply(slow);
    RateSystem::ShowRatePopup();
    rate(5);
    press("RatingPanel/SubmitRating");
    // Two frames get the request under way, far fewer than its ten polls. The twelve after the new
    // popup bring the answer in.
    engine.runFrames(2);
    RateSystem::ShowFeedbackPopup();
    engine.runFrames(12);
    EXPECT_EQ(toast(), "Thank you for your rating.");
    EXPECT_TRUE(shown("FeedbackPanel")) << "the player's new dialog is still there";
}

} // namespace
