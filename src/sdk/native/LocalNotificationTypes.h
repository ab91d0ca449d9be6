#pragma once
// What the local-notifications stand-in speaks: the permission status, the
// options a permission request asks for, a notification with its repeating
// time-interval trigger, and how the platform answers a permission request.

#include <optional>
#include <string>
#include <string_view>

namespace sdk::native {

enum class AuthorizationStatus : int { NotDetermined = 0, Denied = 1, Authorized = 2, Provisional = 3 };
const char* ToString(AuthorizationStatus status);
std::optional<AuthorizationStatus> AuthorizationStatusFromString(std::string_view name);
// The platform delivers notifications in these states.
inline bool MayDeliver(AuthorizationStatus status) {
    return status == AuthorizationStatus::Authorized || status == AuthorizationStatus::Provisional;
}

// Flags of a permission request.
enum AuthorizationOption : unsigned {
    Badge = 1u << 0,
    Sound = 1u << 1,
    Alert = 1u << 2,
    ProvidesAppNotificationSettings = 1u << 3,
};

struct NotificationSettings {
    AuthorizationStatus Status = AuthorizationStatus::NotDetermined;
};

struct LocalNotification {
    // One pending notification per identifier: scheduling it again replaces it.
    std::string identifier;
    std::string title;
    std::string body;
    // Time-interval trigger, seconds from scheduling; repeating ones at least 60.
    double intervalSeconds = 0;
    bool repeats = false;
};

struct PendingNotification {
    LocalNotification notification;
    // When it next falls due, in seconds since the Unix epoch.
    double nextFireTime = 0;
};

// Who answers a permission request: granted or denied at once, or the player
// on a dialog (answered by the profile's alert button when not interactive).
enum class PermissionAnswer : int { Grant = 0, Deny = 1, Ask = 2 };
const char* ToString(PermissionAnswer answer);

} // namespace sdk::native
