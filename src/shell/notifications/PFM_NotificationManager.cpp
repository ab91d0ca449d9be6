/*
 * Schedules a repeating local reminder to come back to the game. On start it cancels what earlier
 * runs scheduled, then reads the notification settings; depending on the status it schedules at
 * once, asks for permission first, or stops. The answers arrive through callbacks, and both routes
 * end in ScheduleNotification, which picks one message and hands it to the platform.
 */
#include "shell/notifications/PFM_NotificationManager.h"

#include <cmath>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Random.h"
#include "sdk/native/LocalNotifications.h"
#include "shared/SharedUtils.h"

namespace shell {

using sdk::native::AuthorizationStatus;
using sdk::native::LocalNotifications;
using sdk::native::NotificationSettings;
using shared::SharedUtils;

void PFM_NotificationManager::UpdateTitleValue() { Title = std::string(engine::AppInfo::productName()); }

void PFM_NotificationManager::start() {
    // Only the persistent instance goes on; a duplicate would cancel and schedule the reminder a
    // second time.
    if (!IsPersistentInstance()) return;
    LocalNotifications& platform = LocalNotifications::get();
    // A reminder only fires once the app has stayed unopened for the whole interval.
    platform.CancelAllScheduledNotifications();
    // The answer may come after this component is destroyed, so the callback holds a weak
    // reference and does nothing when it is empty.
    platform.GetNotificationSettings([self = engine::WeakRef<PFM_NotificationManager>(this)](NotificationSettings s) {
        if (PFM_NotificationManager* m = self.get()) m->settingsArrived(s);
    });
}

void PFM_NotificationManager::settingsArrived(NotificationSettings settings) {
    switch (settings.Status) {
    case AuthorizationStatus::NotDetermined:
        // The reminder follows the answer; scheduling it now as well would make two under one id.
        LocalNotifications::get().RequestAuthorization(
            sdk::native::Badge | sdk::native::Sound | sdk::native::Alert | sdk::native::ProvidesAppNotificationSettings,
            true, [self = engine::WeakRef<PFM_NotificationManager>(this)](NotificationSettings s) {
                if (PFM_NotificationManager* m = self.get()) m->permissionAnswered(s);
            });
        return;
    case AuthorizationStatus::Denied:
        SharedUtils::Log("Notification access is denied; no reminder is scheduled.", SharedUtils::MessageSource::PFM,
                         SharedUtils::MessageTypes::Info);
        return;
    case AuthorizationStatus::Authorized:
    // TimeValue is in hours and the scheduler takes seconds: 24 becomes 24 * 3600 = 86400.
    case AuthorizationStatus::Provisional: ScheduleNotification(TimeValue * 3600); return;
    }
}

void PFM_NotificationManager::permissionAnswered(NotificationSettings settings) {
    SharedUtils::ShowMessage_PFM("Request for access finished.");
    SharedUtils::ShowMessage_PFM(std::string("Notification access status: ") +
                                 sdk::native::ToString(settings.Status));
    // Any other answer leaves this run without a reminder; the next start reads the status again.
    if (settings.Status == AuthorizationStatus::Authorized) ScheduleNotification(TimeValue * 3600);
}

void PFM_NotificationManager::ScheduleNotification(double seconds) {
    // Has to precede the random pick, which would otherwise index into an empty list.
    if (Messages.empty()) {
        SharedUtils::Log("There are no reminder messages; no notification is scheduled.", SharedUtils::MessageSource::PFM,
                         SharedUtils::MessageTypes::Warning);
        return;
    }
    // The finite test is needed besides the comparison, because NaN <= 0 is false and would slip
    // through.
    if (!std::isfinite(seconds) || seconds <= 0) {
        SharedUtils::Log("The reminder interval of " + std::to_string(TimeValue) +
                             " hours is not a positive number; no notification is scheduled.",
                         SharedUtils::MessageSource::PFM, SharedUtils::MessageTypes::Error);
        return;
    }
    // The upper bound is exclusive, so 3 messages give an index from 0 to 2. The text is drawn
    // once per scheduling, so every repeat of this reminder carries the same message.
    const std::string& message = Messages[std::size_t(engine::Random::range(0, int(Messages.size())))];
    sdk::native::LocalNotification n;
    n.identifier = kIdentifier;
    n.title = std::string(engine::AppInfo::productName());
    n.body = message;
    n.intervalSeconds = seconds;
    // Keeps firing at each interval until the cancel in start clears it at the next launch.
    n.repeats = true;
    // An empty error string means success. The callback captures nothing, so it does not depend on
    // this component still being there.
    LocalNotifications::get().ScheduleNotification(std::move(n), [](const std::string& error) {
        if (error.empty()) SharedUtils::ShowMessage_PFM("Request to schedule notification finished successfully.");
        else SharedUtils::ShowMessage_PFM("Request to schedule notification failed with error. Error: " + error);
    });
}

} // namespace shell
