#pragma once
// Stand-in for the platform's local notifications: the permission request,
// notifications scheduled by identifier with a repeating time-interval
// trigger, cancelling, and the list of pending ones. One per engine, reached
// through LocalNotifications::get(); every answer comes on a later frame.
//
// Like a phone's, the record outlives the app: the permission status and
// the pending notifications are kept in the data folder (NotificationStore),
// so a restarted game finds what it scheduled before. Trigger times are wall
// clock. A notification that falls due while the game runs is delivered when
// the permission allows it, through the presenter (by default the desktop's
// notification service, else a log line); one that fell due while the game
// was closed counts as delivered then.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "sdk/native/LocalNotificationTypes.h"
#include "sdk/native/NotificationStore.h"

namespace sdk::native {

class DesktopNotifier;

class LocalNotifications final : public engine::EngineSystem {
public:
    LocalNotifications();
    ~LocalNotifications() override;

    static LocalNotifications& get();
    static LocalNotifications* find();

    // How a permission request is answered; Grant unless set.
    void setPermissionAnswer(PermissionAnswer answer) { m_answer = answer; }
    PermissionAnswer permissionAnswer() const { return m_answer; }
    // Where due notifications go (tests); empty restores the desktop's service.
    using Presenter = std::function<void(const LocalNotification&)>;
    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }
    // Seconds since the Unix epoch (tests); empty restores the system clock.
    using WallClock = std::function<double()>;
    void setWallClock(WallClock clock) { m_clock = std::move(clock); }

    void CancelAllScheduledNotifications();
    // False when nothing was pending under the identifier.
    bool CancelScheduledNotification(const std::string& identifier);
    void GetNotificationSettings(std::function<void(NotificationSettings)> onSettings);
    // Once the status is decided it stays (as a phone remembers it): a later
    // request answers with it, without asking again. The pre-permission
    // dialog is the app's explanation shown before the platform's question.
    void RequestAuthorization(unsigned options, bool showPrePermissionDialog,
                              std::function<void(NotificationSettings)> onAnswered);
    // Replaces a pending notification with the same identifier. The callback
    // gets an empty text on success, else the error.
    void ScheduleNotification(LocalNotification notification, std::function<void(const std::string& error)> onCompleted);
    std::vector<PendingNotification> PendingNotifications() const { return m_state.pending; }
    AuthorizationStatus Status() const { return m_state.status; }
    // Notifications delivered while this engine ran.
    int Delivered() const { return m_delivered; }

    void poll() override;

private:
    void later(std::function<void()> fn);
    void store();
    double now() const;
    void deliverDue();
    void answerRequest(bool granted);

    NotificationState m_state;
    PermissionAnswer m_answer = PermissionAnswer::Grant;
    Presenter m_presenter;
    WallClock m_clock;
    std::unique_ptr<DesktopNotifier> m_desktop;
    std::vector<std::pair<std::function<void()>, std::uint64_t>> m_answers;
    std::vector<std::function<void(NotificationSettings)>> m_waitingForPermission;
    bool m_asking = false;
    bool m_caughtUp = false;
    int m_delivered = 0;
};

} // namespace sdk::native
