#pragma once
// Schedules the repeating local reminder each time the app starts: every
// pending notification of the app is cancelled, the permission is asked for
// when it has not been decided yet, and one reminder with a message picked
// at random is scheduled under "notification-default" once the permission
// allows it (on the first start, when the grant arrives). A denied
// permission schedules nothing. One instance, surviving scene loads.

#include <string>
#include <vector>

#include "sdk/native/LocalNotificationTypes.h"
#include "shared/SingletonPersistent.h"

namespace shell {

class PFM_NotificationManager final : public shared::SingletonPersistent<PFM_NotificationManager> {
public:
    static constexpr const char* kIdentifier = "notification-default";

    // Scene data: the reminder's interval in hours, and its possible bodies.
    double TimeValue = 24;
    std::string Title;
    std::vector<std::string> Messages;

    void UpdateTitleValue();
    void start() override;

private:
    void settingsArrived(sdk::native::NotificationSettings settings);
    void permissionAnswered(sdk::native::NotificationSettings settings);
    void ScheduleNotification(double seconds);
};

} // namespace shell
