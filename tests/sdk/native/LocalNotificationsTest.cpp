// The local-notifications stand-in: permission by profile, scheduling by
// identifier, cancelling, the pending list kept across a restart, delivery
// of what falls due while the game runs, and its record written crash-safely.

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/SdkFixture.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/ui/UiPaths.h"
#include "sdk/native/LocalNotifications.h"
#include "sdk/native/NativeServices.h"

namespace {

using namespace sdk::native;

// The defaults share one identifier, so two reminders made without an explicit id replace each
// other when scheduled. They also repeat, which makes the 60-second minimum apply unless a test
// clears repeats.
LocalNotification reminder(std::string body = "Come back!", double seconds = 3600, std::string id = "notification-default") {
    return {std::move(id), "Spin Tops Arena", std::move(body), seconds, true};
}

// Time and display are both under the test's control: the platform reads wallClock and hands what
// it shows to the shown list. A test moves time by changing the field and then steps an engine so
// that due reminders are noticed.
class LocalNotificationsTest : public sdktest::SdkFixture {
protected:
    LocalNotificationsTest() { attach(LocalNotifications::get()); }

    // Every engine's platform reads the same record and the same fake clock;
    // helpers step the running engine (a test may start another: a restart).
    void attach(LocalNotifications& p) {
        // The lambda reads the field through this when it is called, so a later change to
        // wallClock is seen without attaching again.
        p.setWallClock([this] { return wallClock; });
        // Bodies are kept in the order shown, so each reminder in a test needs its own text to be
        // told apart.
        p.setPresenter([this](const LocalNotification& n) { shown.push_back(n.body); });
    }
    LocalNotifications& platform() { return LocalNotifications::get(); }

    // Asks for permission and runs three frames, since the answer arrives on a later frame. The
    // callback writes to a local by reference, so the answer has to come before this returns. If
    // none came, the expectation fails and the caller gets NotDetermined.
    AuthorizationStatus request() {
        std::optional<AuthorizationStatus> answer;
        platform().RequestAuthorization(Badge | Sound | Alert, true, [&](NotificationSettings s) { answer = s.Status; });
        engine::Engine::get().runFrames(3);
        EXPECT_TRUE(answer) << "answered on a later frame";
        return answer.value_or(AuthorizationStatus::NotDetermined);
    }
    // Returns the error text, where an empty string means the notification was accepted. The
    // optional keeps "accepted" apart from "never answered", which comes back as "<no answer>".
    std::string schedule(LocalNotification n) {
        std::optional<std::string> error;
        platform().ScheduleNotification(std::move(n), [&](const std::string& e) { error = e; });
        // Checked before the step, so a callback run inside the call itself is a failure.
        EXPECT_FALSE(error) << "never answered in the asking frame";
        engine::Engine::get().step();
        EXPECT_TRUE(error);
        return error.value_or("<no answer>");
    }

    // In seconds. Fire times are absolute on this clock: an interval of 3600 scheduled now is due
    // at 1.8e9 + 3600.
    double wallClock = 1.8e9;
    std::vector<std::string> shown;
};

TEST_F(LocalNotificationsTest, PermissionIsAnsweredByTheProfileAndRemembered) {
    for (PermissionAnswer answer : {PermissionAnswer::Grant, PermissionAnswer::Deny}) {
        // The record outlives an engine, so it is deleted before the new one starts. Otherwise the
        // Deny round would begin with the Authorized status left by the Grant round.
        engine::Files::remove(NotificationStore::path());
        engine::Engine fresh{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
        attach(platform());
        platform().setPermissionAnswer(answer);
        EXPECT_EQ(platform().Status(), AuthorizationStatus::NotDetermined);
        const auto expected = answer == PermissionAnswer::Grant ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
        std::optional<AuthorizationStatus> answered;
        platform().RequestAuthorization(Badge, false, [&](NotificationSettings s) { answered = s.Status; });
        EXPECT_FALSE(answered);
        fresh.runFrames(2);
        EXPECT_EQ(answered, expected);
        // Asked again, the decided status comes back without a new question.
        platform().setPermissionAnswer(answer == PermissionAnswer::Grant ? PermissionAnswer::Deny : PermissionAnswer::Grant);
        // Cleared so that the first answer cannot pass for the second. The profile now says the
        // opposite, so getting the same status again shows that it came from memory and not from
        // the profile.
        answered.reset();
        platform().RequestAuthorization(Badge, false, [&](NotificationSettings s) { answered = s.Status; });
        fresh.runFrames(2);
        EXPECT_EQ(answered, expected);
    }
}

// Goes through two alerts in turn: the game's own explanation, then the system-style question.
// Pressing Continue decides nothing yet; the status is settled by the button on the second alert.
TEST_F(LocalNotificationsTest, AskShowsTheExplanationThenTheQuestionAndTakesThePlayersAnswer) {
    platform().setPermissionAnswer(PermissionAnswer::Ask);
    std::optional<AuthorizationStatus> answered;
    platform().RequestAuthorization(Badge | Alert, true, [&](NotificationSettings s) { answered = s.Status; });
    engine.step();
    NativeServices& native = NativeServices::get();
    ASSERT_NE(native.CurrentAlert(), nullptr);
    EXPECT_EQ(native.CurrentAlert()->title, "Stay in the game");
    ASSERT_TRUE(native.PressAlertButton("Continue"));
    // The second alert takes the first one's place during the press, with no frame in between.
    EXPECT_EQ(native.CurrentAlert()->title, "\"Spin Tops Arena\" Would Like to Send You Notifications");
    EXPECT_FALSE(answered);
    // The next press goes through the on-screen path, so the overlay gets a frame to show the
    // second alert's buttons first.
    engine.step();
    ASSERT_TRUE(engine::ui::press("NativeOverlay/Alert/Panel/Don't Allow"));
    EXPECT_EQ(answered, AuthorizationStatus::Denied);
    EXPECT_EQ(platform().Status(), AuthorizationStatus::Denied);
}

// The first two reminders share the default identifier, so three schedules leave two pending
// entries, with "second" in place of "first".
TEST_F(LocalNotificationsTest, ScheduleReplacesByIdentifierCancelRemoves) {
    request();
    EXPECT_EQ(schedule(reminder("first")), "");
    EXPECT_EQ(schedule(reminder("second")), "");
    EXPECT_EQ(schedule(reminder("other", 7200, "weekly")), "");
    auto pending = platform().PendingNotifications();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].notification.body, "second");
    // The stored value is a point in time and not the interval, here 1.8e9 + 3600 = 1800003600.
    EXPECT_DOUBLE_EQ(pending[0].nextFireTime, wallClock + 3600);
    EXPECT_TRUE(pending[0].notification.repeats);

    EXPECT_TRUE(platform().CancelScheduledNotification("weekly"));
    // Nothing is left under the identifier after the first cancel, so the second reports false.
    EXPECT_FALSE(platform().CancelScheduledNotification("weekly"));
    EXPECT_EQ(platform().PendingNotifications().size(), 1u);
    platform().CancelAllScheduledNotifications();
    EXPECT_TRUE(platform().PendingNotifications().empty());
}

// Each row breaks one rule and expects its exact message. The bounds are probed closely where that
// matters: 59 seconds is one short of the repeating minimum. NaN has a row because it compares
// false with any number, so a plain "less than or equal to zero" test would let it through.
TEST_F(LocalNotificationsTest, BadNotificationsAreRefusedWithTheReason) {
    const struct {
        LocalNotification n;
        const char* error;
    } cases[] = {
        {reminder("x", 3600, ""), "a notification needs an identifier"},
        {reminder("x", 0), "the time interval must be a positive number of seconds"},
        {reminder("x", -5), "the time interval must be a positive number of seconds"},
        {reminder("x", std::numeric_limits<double>::quiet_NaN()), "the time interval must be a positive number of seconds"},
        {reminder("x", 59), "a repeating time interval must be at least 60 seconds"},
        {reminder(std::string(5000, 'x')), "the identifier, title and body must each be at most 4096 bytes"},
    };
    // Refusals come through the same later-frame callback as successes, so schedule() serves for
    // both.
    for (const auto& c : cases) EXPECT_EQ(schedule(c.n), c.error);
    EXPECT_TRUE(platform().PendingNotifications().empty());
    // Ten seconds would be refused for a repeating reminder; clearing repeats lifts the 60-second
    // minimum.
    LocalNotification once = reminder("once", 10);
    once.repeats = false;
    EXPECT_EQ(schedule(once), "") << "a one-off may come sooner than a minute";
}

TEST_F(LocalNotificationsTest, PendingAndThePermissionSurviveARestart) {
    request();
    schedule(reminder("kept"));
    {
        // A second engine started while the fixture's is still alive plays the restart. Its
        // platform has been told nothing by the test, so the status and the reminder it reports
        // come from the stored record.
        engine::Engine restarted{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
        LocalNotifications& again = LocalNotifications::get();
        EXPECT_EQ(again.Status(), AuthorizationStatus::Authorized);
        ASSERT_EQ(again.PendingNotifications().size(), 1u);
        EXPECT_EQ(again.PendingNotifications()[0].notification.body, "kept");
        // The fake clock is not attached to this platform. The time still matches because the
        // record keeps an absolute fire time and not a remaining delay.
        EXPECT_DOUBLE_EQ(again.PendingNotifications()[0].nextFireTime, wallClock + 3600);
    }
}

// Follows one 60-second reminder: nothing at 59 seconds, shown at exactly 60, and shown once more
// after a gap of 600 that spans ten intervals.
TEST_F(LocalNotificationsTest, ADueReminderIsShownWhilePermittedAndComesBackEachInterval) {
    request();
    schedule(reminder("spin!", 60));
    wallClock += 59;
    engine.step();
    EXPECT_TRUE(shown.empty());
    wallClock += 1;
    engine.step();
    EXPECT_EQ(shown, std::vector<std::string>{"spin!"});
    // Ten minutes unlooked-at (a long frame, a suspended laptop): shown once, not ten times.
    wallClock += 600;
    engine.step();
    EXPECT_EQ(shown.size(), 2u);
    // The missed intervals are skipped and the next time lies past the present. A time at or
    // before wallClock would make the reminder due again on the next frame.
    EXPECT_GT(platform().PendingNotifications()[0].nextFireTime, wallClock);
    LocalNotification once = reminder("one-off", 30, "once");
    once.repeats = false;
    schedule(once);
    wallClock += 30;
    engine.step();
    EXPECT_EQ(shown.back(), "one-off");
    // The entry that stays is the repeating reminder.
    EXPECT_EQ(platform().PendingNotifications().size(), 1u) << "a one-off is gone once shown";
}

// Covers two reasons for silence. With permission denied, a reminder 60 seconds past its time is
// not presented; with permission granted, one that fell due between two engines is not presented
// either.
TEST_F(LocalNotificationsTest, DeniedOrFallenDueWhileClosedIsNotShown) {
    platform().setPermissionAnswer(PermissionAnswer::Deny);
    request();
    schedule(reminder("quiet", 60));
    wallClock += 120;
    engine.step();
    EXPECT_TRUE(shown.empty());

    // What fell due while the game was closed was the platform's to show then.
    engine::Files::remove(NotificationStore::path());
    engine::Engine first{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
    attach(platform());
    request();
    schedule(reminder("later", 60));
    {
        // The clock moves before the next engine exists, so the reminder, due after 60 seconds, is
        // already 3540 seconds late when that engine runs its first frame.
        wallClock += 3600;
        engine::Engine next{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
        attach(platform());
        next.runFrames(2);
        EXPECT_TRUE(shown.empty());
        // The late reminder is moved on to a future time and not dropped, since it repeats.
        EXPECT_GT(platform().PendingNotifications()[0].nextFireTime, wallClock);
    }
}

// Interrupts the write at three different steps and then reads the record from storage. A full old
// record or a full new one is acceptable; a mixed, empty or unreadable one is not.
TEST_F(LocalNotificationsTest, ACrashWhileStoringLeavesTheRecordBeforeOrAfter) {
    request();
    schedule(reminder("before"));
    for (engine::WriteStep step :
         {engine::WriteStep::AfterTempWrite, engine::WriteStep::AfterFsync, engine::WriteStep::AfterRename}) {
        // The hook answers true at the one step under test. It is cleared straight after the
        // schedule so that later writes in the round run to the end.
        engine::Files::setCrashHook([step](engine::WriteStep at) { return at == step; });
        schedule(reminder("after"));
        engine::Files::setCrashHook({});
        // Loads through the store, because the platform's own list in memory would not show what
        // reached the disk.
        const NotificationState stored = NotificationStore::load();
        ASSERT_EQ(stored.pending.size(), 1u);
        const std::string body = stored.pending[0].notification.body;
        EXPECT_TRUE(body == "before" || body == "after") << body;
        EXPECT_EQ(stored.status, AuthorizationStatus::Authorized);
        // Puts the old text back, so the next round again starts from a record that says "before".
        schedule(reminder("before"));
    }
}

// Reading is forgiving entry by entry. In the second row the first of three entries survives,
// while the empty identifier and the negative interval cost just their own entries; an unknown
// authorization word falls back to NotDetermined.
TEST_F(LocalNotificationsTest, ARecordThatIsPartlyDamagedKeepsWhatCanBeRead) {
    const struct {
        const char* text;
        std::size_t pending;
        AuthorizationStatus status;
    } cases[] = {
        {"not json", 0, AuthorizationStatus::NotDetermined},
        {R"({"authorization":"Authorized","pending":[{"identifier":"a","title":"t","body":"b","interval":60,"repeats":true,"next":1},{"identifier":"","title":"t","body":"b","interval":60,"repeats":true,"next":1},{"identifier":"c","title":"t","body":"b","interval":-1,"repeats":true,"next":1}]})",
         1, AuthorizationStatus::Authorized},
        {R"({"authorization":"Sometimes","pending":"none"})", 0, AuthorizationStatus::NotDetermined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problem;
        const NotificationState state = NotificationStore::fromJson(c.text, &problem);
        EXPECT_EQ(state.pending.size(), c.pending);
        EXPECT_EQ(state.status, c.status);
        // A problem is reported even when part of the record was usable, as in the second row.
        EXPECT_FALSE(problem.empty());
    }
    // Written and read back, the record is the same.
    NotificationState state;
    state.status = AuthorizationStatus::Provisional;
    // The quotes and the line break need escaping in JSON, and the accented letter takes two bytes
    // in UTF-8. The quarter second shows up a writer that prints too few digits for a number this
    // large.
    state.pending.push_back({reminder("caf\xC3\xA9 \"quoted\"\n"), 1.8e9 + 0.25});
    const NotificationState back = NotificationStore::fromJson(NotificationStore::toJson(state));
    ASSERT_EQ(back.pending.size(), 1u);
    EXPECT_EQ(back.status, AuthorizationStatus::Provisional);
    EXPECT_EQ(back.pending[0].notification.body, "caf\xC3\xA9 \"quoted\"\n");
    EXPECT_DOUBLE_EQ(back.pending[0].nextFireTime, 1.8e9 + 0.25);
}

} // namespace
