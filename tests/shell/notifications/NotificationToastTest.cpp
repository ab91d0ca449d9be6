// Toasts: placement, colour, real-time hiding (also while paused) and replacement.

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/Objects.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/UiPaths.h"
#include "engine/ui/Image.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/consent/ConsentForm.h"
#include "sdk/native/NativeOverlay.h"
#include "sdk/native/NativeServices.h"
#include "sdk/sim/overlay/FullScreenOverlay.h"
#include "shell/notifications/NotificationSystem.h"
#include "shell/notifications/PFM_NotificationToast.h"
#include "support/ProcessStateGuard.h"

namespace {

using namespace shell;
using engine::LogSeverity;

// Shows toasts through NotificationSystem and reads the result from the single toast instance.
// Time moves only through the engine's run calls, so the tests can stop just before and just after
// the two-second limit.
class NotificationToastTest : public enginetest::EngineFixture {
protected:
    testsupport::ProcessStateGuard guard;
    engine::LogCapture capture;

    // Instance() is null until a toast has been loaded, so these helpers may be used only after a
    // successful ShowToast.
    PFM_NotificationToast& toast() { return *PFM_NotificationToast::Instance(); }
    // Visibility is the opacity of the panel's group, 1 for shown and 0 for hidden; the toast
    // object itself stays alive after hiding.
    float alpha() { return toast().notificationPanel->getComponent<engine::ui::OpacityGroup>()->alpha(); }
    std::string text() { return toast().notificationText->text(); }
};

TEST_F(NotificationToastTest, ShowsAtTheBottomAndHidesAfterTwoRealSecondsEvenWhenPaused) {
    // At this scale two seconds of game time would take 200 real seconds. A toast that is gone
    // after 2.35 s must therefore be counting real time.
    engine::Time::setTimeScale(0.01f);
    NotificationSystem::ShowToast("Thank you for your rating.", NotificationType::Info, NotificationPosition::Bottom);
    ASSERT_NE(PFM_NotificationToast::Instance(), nullptr);
    EXPECT_TRUE(capture.has(LogSeverity::Info, "Playframe: Notification Toast Loaded"));
    engine::ui::RectTransform& rect = *toast().rectTransform;
    // Both anchors at height 0 tie the toast to the bottom edge, and the offset lifts it by 100.
    EXPECT_EQ(rect.anchorMin(), engine::vec2(0.5f, 0));
    EXPECT_EQ(rect.anchorMax(), engine::vec2(0.5f, 0));
    EXPECT_EQ(rect.anchoredPosition(), engine::vec2(0, 100));
    EXPECT_EQ(toast().notificationPanel->color(), toast().infoColor);
    EXPECT_EQ(text(), "Thank you for your rating.");

    engine.runFor(0.5);
    EXPECT_FLOAT_EQ(alpha(), 1);
    engine.runFor(1.45); // 1.95 s in
    EXPECT_FLOAT_EQ(alpha(), 1);
    // 0.5 + 1.45 + 0.4 = 2.35 s in, past the two seconds.
    engine.runFor(0.4);
    EXPECT_FLOAT_EQ(alpha(), 0);
}

TEST_F(NotificationToastTest, TopPlacementAndColoursByType) {
    NotificationSystem::ShowToast("Failed. Try again Later !", NotificationType::Error, NotificationPosition::Top);
    engine::ui::RectTransform& rect = *toast().rectTransform;
    EXPECT_EQ(rect.anchorMin(), engine::vec2(0.5f, 1));
    // Anchored at height 1, the top edge, so the offset is negative to move the toast down into
    // the screen.
    EXPECT_EQ(rect.anchoredPosition(), engine::vec2(0, -150));
    EXPECT_EQ(toast().notificationPanel->color(), toast().errorColor);
    // Shown while the error toast is still up: the same panel must take the new colour.
    NotificationSystem::ShowToast("Careful", NotificationType::Warning, NotificationPosition::Top);
    EXPECT_EQ(toast().notificationPanel->color(), toast().warningColor);
}

TEST_F(NotificationToastTest, ASecondToastReplacesTheFirstAndStaysItsFullTime) {
    NotificationSystem::ShowToast("first", NotificationType::Info, NotificationPosition::Bottom);
    engine.runFor(1.5);
    NotificationSystem::ShowToast("second", NotificationType::Warning, NotificationPosition::Top);
    EXPECT_EQ(text(), "second");
    // The second call reuses the loaded toast, so there is one object, whose text was changed, and
    // not two on top of each other.
    EXPECT_EQ(engine::findAll<PFM_NotificationToast>().size(), 1u);
    // The second toast is 1.9 s old here. Had the timer of the first kept running, it would have
    // hidden the panel at 2.0 s.
    engine.runFor(1.9); // 3.4 s: the first toast's hide time has long passed
    EXPECT_FLOAT_EQ(alpha(), 1);
    // Now 2.4 s after the second call, so its own time has run out.
    engine.runFor(0.5);
    EXPECT_FLOAT_EQ(alpha(), 0);
    EXPECT_EQ(capture.count(LogSeverity::Info), 1) << "loaded once";
}

TEST_F(NotificationToastTest, DrawsAboveEveryScreenAndSurvivesSceneLoads) {
    // The scene is empty, so a toast found after the load must have survived it; nothing there
    // could have created a new one.
    engine.scenes().registerScene("Next", [](engine::Scene&) {});
    NotificationSystem::ShowToast("hello", NotificationType::Info, NotificationPosition::Bottom);
    auto* canvas = toast().getComponent<engine::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->sortOrder(), sdk::native::kOverlaySortOrder) << "above the native dialogs";
    EXPECT_GT(canvas->sortOrder(), sdk::consent::ConsentForm::kSortOrder) << "above the consent form";
    EXPECT_GT(canvas->sortOrder(), sdk::sim::FullScreenOverlay::kSortOrder) << "above a full-screen ad";
    // The toast lies above everything else, so a panel that caught the pointer would block the
    // buttons beneath it.
    EXPECT_FALSE(toast().notificationPanel->raycastTarget()) << "it never takes the pointer";
    engine.scenes().loadScene("Next");
    engine.runFor(0.5);
    ASSERT_NE(PFM_NotificationToast::Instance(), nullptr);
    // Only half a second has passed since the toast was shown, so the load must neither hide it
    // nor cut its time short.
    EXPECT_FLOAT_EQ(alpha(), 1);
    EXPECT_EQ(capture.count(LogSeverity::Warning), 0);
}

TEST_F(NotificationToastTest, IsDrawnOverAnOpenDialogBeforeAndAfterASceneLoad) {
    engine.scenes().registerScene("Next", [](engine::Scene&) {});
    // The dialog is opened before the toast. The test then looks at the real drawing order, where
    // a later position means on top, and not only at the sort numbers.
    sdk::native::NativeServices::get().ShowMessage("Uhh Ohh !", "You don't have enough Coins.");
    NotificationSystem::ShowToast("On top", NotificationType::Warning, NotificationPosition::Top);
    // The index in drawing order of the first item drawn from `source`; -1 when not drawn.
    auto drawnAt = [](const engine::Component* source) {
        std::vector<engine::ui::DrawItem> items;
        // Collected anew on each call, because the scene load may change the order.
        engine::ui::collectDrawItems(items);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].source == source) return int(i);
        return -1;
    };
    for (const char* moment : {"before", "after"}) {
        SCOPED_TRACE(moment);
        // Only the second pass loads the scene; both the dialog and the toast have to outlive it.
        if (std::string(moment) == "after") engine.scenes().loadScene("Next");
        // Two passes of 0.5 s make 1 s, so the toast is still within its two seconds at the second
        // check.
        engine.runFor(0.5);
        auto* dialogMessage = engine::ui::find("NativeOverlay/Alert/Panel/Message");
        ASSERT_NE(dialogMessage, nullptr);
        const int dialog = drawnAt(dialogMessage->getComponent<engine::ui::Text>());
        const int toastText = drawnAt(toast().notificationText.get());
        // A dialog that is not drawn gives -1, and any drawn toast would beat that, so this is
        // ruled out first. A toast that is not drawn also gives -1 and fails the comparison below.
        ASSERT_GE(dialog, 0);
        EXPECT_GT(toastText, dialog) << "drawn later, so over the dialog";
        EXPECT_GT(drawnAt(toast().notificationPanel.get()), dialog);
    }
}

} // namespace

namespace {

TEST_F(NotificationToastTest, AViewWithoutTheToastIsReportedAndNothingShows) {
    // Replaces the toast's view with a bare object that lacks the toast component, so loading
    // succeeds but the toast is not found in it.
    engine::Resources::registerTemplate(NotificationSystem::kToastTemplate,
                                        [](engine::SceneObject* parent) { return engine::createObject("NotAToast", parent); });
    NotificationSystem::ShowToast("hello", NotificationType::Info, NotificationPosition::Bottom);
    // Registered templates outlive the toast call, so this one is removed before the checks, where
    // a failure could not skip it.
    engine::Resources::unregister(NotificationSystem::kToastTemplate);
    engine.step();
    EXPECT_EQ(PFM_NotificationToast::Instance(), nullptr);
    // Exactly one error: the failure is reported, and not repeated in the frame that follows.
    EXPECT_EQ(capture.count(LogSeverity::Error), 1);
    EXPECT_EQ(engine::findObject("NotAToast"), nullptr) << "the stray view is removed";
}

} // namespace
