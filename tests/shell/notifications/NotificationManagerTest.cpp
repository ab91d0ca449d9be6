// The reminder: scheduled once per start when the permission allows it
// (also on the first grant), exactly one pending after a restart, nothing
// for a denied permission or an empty message list.

#include "shell/ShellFixture.h"

#include <algorithm>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "sdk/native/LocalNotifications.h"
#include "shell/notifications/PFM_NotificationManager.h"

namespace {

using engine::LogSeverity;
using sdk::native::AuthorizationStatus;
using sdk::native::LocalNotifications;
using sdk::native::PermissionAnswer;
using shell::PFM_NotificationManager;

// The manager puts one of these in the reminder; the tests accept any of them and do not rely on
// which one it is.
const std::vector<std::string> kMessages{"Spin again!", "The arena misses you.", "Your top is waiting."};

// Plays app starts against the notification service, which is shared by the whole process. A
// restart means destroying the manager and creating a second engine with a manager of its own, so
// a test can compare what the service keeps with what the new manager does.
class NotificationManagerTest : public shelltest::ShellFixture {
protected:
    // One start of the app: the platform as this engine has it, and the manager's first frames.
    PFM_NotificationManager* startApp(engine::Engine& running, PermissionAnswer answer,
                                      std::vector<std::string> messages = kMessages) {
        // The answer has to be set before the manager exists, because the manager may ask for
        // permission in its first frames.
        LocalNotifications::get().setPermissionAnswer(answer);
        LocalNotifications::get().setPresenter([](const sdk::native::LocalNotification&) {});
        auto* m = engine::createObject("NotificationManager")->addComponent<PFM_NotificationManager>();
        // The unit is hours: 12 becomes an interval of 12 * 3600 = 43200 seconds in the reminder.
        // This and the messages are set before any frame runs.
        m->TimeValue = 12;
        m->Messages = std::move(messages);
        // Ten frames give the permission request and the scheduling time to finish before the test
        // looks.
        running.runFrames(10);
        return m;
    }
    // Counts log lines because the pending list cannot show repeated work: scheduling the same
    // identifier twice could still leave one entry. Searching with rfind from position 0 matches
    // only at the start of the text.
    int scheduledLines() const {
        return int(std::count_if(log.entries().begin(), log.entries().end(), [](const engine::LogEntry& e) {
            return e.text.rfind("Local notification \"notification-default\" scheduled", 0) == 0;
        }));
    }
    static void expectOneReminder() {
        const auto pending = LocalNotifications::get().PendingNotifications();
        // Stops this helper when the count is wrong, since the next line reads the first entry.
        ASSERT_EQ(pending.size(), 1u);
        const auto& n = pending[0].notification;
        EXPECT_EQ(n.identifier, "notification-default");
        EXPECT_EQ(n.title, engine::AppInfo::productName());
        EXPECT_NE(std::find(kMessages.begin(), kMessages.end(), n.body), kMessages.end()) << n.body;
        EXPECT_DOUBLE_EQ(n.intervalSeconds, 12 * 3600.0);
        EXPECT_TRUE(n.repeats);
    }

    engine::LogCapture log;
};

TEST_F(NotificationManagerTest, AFirstGrantSchedulesOneReminderAndARestartKeepsExactlyOne) {
    PFM_NotificationManager* first = startApp(engine, PermissionAnswer::Grant);
    expectOneReminder();
    EXPECT_EQ(scheduledLines(), 1) << "scheduled once, on the grant";
    EXPECT_TRUE(log.has(LogSeverity::Info, "Playframe: Request for access finished."));
    EXPECT_TRUE(log.has(LogSeverity::Info, "Playframe: Notification access status: Authorized"));
    EXPECT_TRUE(log.has(LogSeverity::Info, "Playframe: Request to schedule notification finished successfully."));

    // The app closes and starts again: the platform reads its record back.
    engine::destroyImmediate(&first->object());
    // Forgets the lines of the first start, so the count of one and the missing request line below
    // speak for the restart alone.
    log.clear();
    {
        // Each frame lasts 1/60 s, so ten frames pass about 0.17 s of virtual time, far too little
        // for a 12-hour reminder to come due.
        engine::Engine restarted{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
        // The prepared answer is now a refusal. If the manager asked again, the status would not
        // stay authorized.
        startApp(restarted, PermissionAnswer::Deny);
        EXPECT_EQ(LocalNotifications::get().Status(), AuthorizationStatus::Authorized) << "the grant is remembered";
        expectOneReminder();
        EXPECT_EQ(scheduledLines(), 1);
        EXPECT_FALSE(log.has(LogSeverity::Info, "Playframe: Request for access finished.")) << "not asked again";
    }
}

TEST_F(NotificationManagerTest, ADeniedPermissionSchedulesNothingNowOrAtTheNextStart) {
    PFM_NotificationManager* first = startApp(engine, PermissionAnswer::Deny);
    EXPECT_TRUE(LocalNotifications::get().PendingNotifications().empty());
    EXPECT_TRUE(log.has(LogSeverity::Info, "Playframe: Notification access status: Denied"));
    engine::destroyImmediate(&first->object());
    {
        engine::Engine restarted{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
        // The reverse of the restart above: a grant is ready, but the earlier refusal stands, so
        // nothing is scheduled.
        startApp(restarted, PermissionAnswer::Grant);
        EXPECT_TRUE(LocalNotifications::get().PendingNotifications().empty());
        EXPECT_TRUE(log.has(LogSeverity::Info, "Playframe: Notification access is denied; no reminder is scheduled."));
    }
    // The log was not cleared between the starts, so zero covers both.
    EXPECT_EQ(scheduledLines(), 0);
}

TEST_F(NotificationManagerTest, AStartCancelsWhatWasPendingAndAnEmptyMessageListSchedulesNothing) {
    PFM_NotificationManager* first = startApp(engine, PermissionAnswer::Grant);
    // Has a different identifier from the manager's reminder, so both stay pending and the count
    // below is 2.
    sdk::native::LocalNotification other{"weekly", "t", "b", 3600, true};
    LocalNotifications::get().ScheduleNotification(other, {});
    engine.step();
    ASSERT_EQ(LocalNotifications::get().PendingNotifications().size(), 2u);
    engine::destroyImmediate(&first->object());
    {
        engine::Engine restarted{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
        // With no messages the manager adds nothing new, so an empty list afterwards proves that
        // the start cancelled both entries, the one with the foreign identifier too.
        startApp(restarted, PermissionAnswer::Grant, {});
        EXPECT_TRUE(LocalNotifications::get().PendingNotifications().empty());
        EXPECT_TRUE(log.has(LogSeverity::Warning,
                            "Playframe: There are no reminder messages; no notification is scheduled."));
    }
}

} // namespace
