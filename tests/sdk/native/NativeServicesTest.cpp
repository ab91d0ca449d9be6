#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/UiPaths.h"
#include "sdk/native/NativeServices.h"

namespace {

using sdk::native::AlertDialog;
using sdk::native::NativeProfile;
using sdk::native::NativeServices;
using sdk::native::ShareResult;

class NativeServicesTest : public testing::Test {
protected:
    engine::Engine engine{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
    NativeServices& native() { return NativeServices::get(); }
    // Switches the services to answering without a player. The button is an index into an alert's
    // list, so 0 is the first one; the share result applies to the share sheet.
    void autoAnswer(int frames, int button = 0, ShareResult share = ShareResult::Done) {
        NativeProfile p;
        p.interactive = false;
        p.answerAfterFrames = frames;
        p.alertButton = button;
        p.shareResult = share;
        native().setProfile(p);
    }
};

TEST_F(NativeServicesTest, AlertsShowOneAtATimeAndThePlayerClosesThemOnScreen) {
    std::vector<std::string> pressed;
    native().ShowAlert({"First", "one", {{"Ok", [&] { pressed.push_back("first"); }}}});
    native().ShowAlert({"Second", "two",
                        {{"Yes", [&] { pressed.push_back("yes"); }}, {"No", [&] { pressed.push_back("no"); }}}});
    engine.step();
    // The count includes the alert now on screen, so two shown alerts give 2 and not 1.
    EXPECT_EQ(native().QueuedAlerts(), 2);
    EXPECT_EQ(engine::ui::readText("NativeOverlay/Alert/Panel/Title"), "First");
    // The last part of the path is the button's label. The second alert is queued but not on
    // screen, so its path cannot be pressed yet.
    EXPECT_FALSE(engine::ui::press("NativeOverlay/Alert/Panel/Yes")) << "the second alert's button is not shown yet";

    ASSERT_TRUE(engine::ui::press("NativeOverlay/Alert/Panel/Ok"));
    // The queue has moved on already, but the overlay needs a frame before its texts and buttons
    // belong to the second alert.
    engine.step();
    EXPECT_EQ(pressed, std::vector<std::string>{"first"});
    EXPECT_EQ(native().CurrentAlert()->title, "Second");
    EXPECT_EQ(engine::ui::readText("NativeOverlay/Alert/Panel/Message"), "two");

    ASSERT_TRUE(engine::ui::press("NativeOverlay/Alert/Panel/No"));
    engine.step();
    EXPECT_EQ(pressed, (std::vector<std::string>{"first", "no"}));
    EXPECT_EQ(native().CurrentAlert(), nullptr);
    EXPECT_FALSE(engine::ui::isVisible("NativeOverlay/Alert"));
}

TEST_F(NativeServicesTest, AnAlertShownFromAButtonQueuesBehindTheRest) {
    // The action of A adds C while A is being answered. B was queued earlier, so the order is A,
    // B, C.
    native().ShowAlert({"A", "", {{"Ok", [&] { native().ShowMessage("C", "from A"); }}}});
    native().ShowMessage("B", "");
    EXPECT_EQ(native().CurrentAlert()->buttons.front().label, "Ok");
    ASSERT_TRUE(native().PressAlertButton("Ok"));
    EXPECT_EQ(native().CurrentAlert()->title, "B");
    // A message has a single button, so index 0 closes it.
    ASSERT_TRUE(native().PressAlertButton(0));
    EXPECT_EQ(native().CurrentAlert()->title, "C");
    // An unknown label and an index past the end are both refused with false.
    EXPECT_FALSE(native().PressAlertButton("Missing"));
    EXPECT_FALSE(native().PressAlertButton(5));
}

TEST_F(NativeServicesTest, WithoutAPlayerAlertsAnswerByProfileOnALaterFrame) {
    // Three frames of delay and button index 1, so "No" is chosen. Two frames in, nothing has
    // happened; two more take it past the third.
    autoAnswer(3, 1);
    std::string answer;
    native().ShowAlert({"Q", "", {{"Yes", [&] { answer = "yes"; }}, {"No", [&] { answer = "no"; }}}});
    engine.runFrames(2);
    EXPECT_EQ(answer, "");
    engine.runFrames(2);
    EXPECT_EQ(answer, "no");
}

TEST_F(NativeServicesTest, ShareCompletesOnALaterFrameWithThePlayersChoice) {
    const struct {
        const char* button;
        ShareResult result;
    } cases[] = {{"Share", ShareResult::Done}, {"Cancel", ShareResult::Cancelled}};
    // Both choices run on the same engine, so the first sheet has to be fully finished before the
    // second round opens its own.
    for (const auto& k : cases) {
        std::optional<ShareResult> result;
        // Counted apart from the result, since a callback run twice with the same value would
        // otherwise go unnoticed.
        int calls = 0;
        native().Share("Game\n text", "https://example.test/app", [&](ShareResult r) {
            result = r;
            ++calls;
        });
        engine.step();
        EXPECT_TRUE(native().IsSharing());
        // The player sees what is shared: the text, and the link on its own line.
        EXPECT_EQ(engine::ui::readText("NativeOverlay/Share/Panel/Message"), "Game\n text");
        EXPECT_EQ(engine::ui::readText("NativeOverlay/Share/Panel/Detail"), "https://example.test/app");
        ASSERT_TRUE(engine::ui::press(std::string("NativeOverlay/Share/Panel/") + k.button));
        EXPECT_FALSE(result) << "answered inside the frame of the press";
        engine.runFrames(3);
        EXPECT_EQ(result, k.result);
        EXPECT_EQ(calls, 1);
        // The sheet is free again once the result is delivered, which the next round relies on.
        EXPECT_FALSE(native().IsSharing());
    }
}

TEST_F(NativeServicesTest, ShareByProfileAndASecondSheetFails) {
    autoAnswer(2, 0, ShareResult::Failed);
    std::vector<ShareResult> results;
    native().Share("a", "l", [&](ShareResult r) { results.push_back(r); });
    // Asked while the first sheet is still open. Its failure must also wait for a later frame, so
    // the caller is never called back from inside its own request.
    native().Share("b", "l", [&](ShareResult r) { results.push_back(r); });
    EXPECT_TRUE(results.empty()) << "a result came in the asking frame";
    engine.runFrames(4);
    EXPECT_EQ(results, (std::vector<ShareResult>{ShareResult::Failed, ShareResult::Failed}));
}

// Four requests against a limit of two: the first is shown, the second is suppressed because a
// prompt is up, the third is shown after the first closes, and the fourth is over the limit. That
// gives two shown and two suppressed, which add up to the four requests.
TEST_F(NativeServicesTest, ReviewPromptsAreCountedAndRationed) {
    NativeProfile p;
    p.reviewPromptLimit = 2;
    native().setProfile(p);
    native().RequestReview();
    engine.step();
    EXPECT_TRUE(native().IsReviewPromptShown());
    EXPECT_TRUE(engine::ui::isVisible("NativeOverlay/Review"));
    native().RequestReview(); // while shown: not shown twice
    ASSERT_TRUE(engine::ui::press("NativeOverlay/Review/Panel/Not now"));
    native().RequestReview();
    // Returning true tells that the third request did open a prompt, without stepping a frame to
    // look at the screen.
    EXPECT_TRUE(native().CloseReviewPrompt());
    native().RequestReview();
    EXPECT_FALSE(native().IsReviewPromptShown());
    EXPECT_EQ(native().ReviewRequests(), 4);
    EXPECT_EQ(native().ReviewPromptsShown(), 2);
    EXPECT_EQ(native().ReviewPromptsSuppressed(), 2);
}

// The sheet was opened first, yet the alert lies on top and blocks its buttons. Closing the alert
// does not cancel the share, which then completes as usual.
TEST_F(NativeServicesTest, AnAlertCoversTheShareSheetUntilClosed) {
    std::optional<ShareResult> result;
    native().Share("t", "l", [&](ShareResult r) { result = r; });
    native().ShowMessage("Note", "first");
    engine.step();
    EXPECT_TRUE(engine::ui::isVisible("NativeOverlay/Alert"));
    EXPECT_FALSE(engine::ui::press("NativeOverlay/Share/Panel/Share"));
    ASSERT_TRUE(engine::ui::press("NativeOverlay/Alert/Panel/Ok"));
    engine.step();
    ASSERT_TRUE(engine::ui::press("NativeOverlay/Share/Panel/Share"));
    engine.runFrames(2);
    EXPECT_EQ(result, ShareResult::Done);
}

} // namespace
