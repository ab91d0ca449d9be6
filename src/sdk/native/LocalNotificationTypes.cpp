/*
 * Gives the notification enums their text names and reads a status back from its name.
 */
#include "sdk/native/LocalNotificationTypes.h"

namespace sdk::native {

const char* ToString(AuthorizationStatus status) {
    switch (status) {
    case AuthorizationStatus::NotDetermined: return "NotDetermined";
    case AuthorizationStatus::Denied: return "Denied";
    case AuthorizationStatus::Authorized: return "Authorized";
    case AuthorizationStatus::Provisional: return "Provisional";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "NotDetermined";
}

// Compares with ToString(), so both directions share one spelling; case matters. A new status must
// be added to this list too, or its name is not recognised.
std::optional<AuthorizationStatus> AuthorizationStatusFromString(std::string_view name) {
    for (auto s : {AuthorizationStatus::NotDetermined, AuthorizationStatus::Denied, AuthorizationStatus::Authorized,
                   AuthorizationStatus::Provisional}) {
        if (name == ToString(s)) return s;
    }
    return std::nullopt;
}

const char* ToString(PermissionAnswer answer) {
    switch (answer) {
    case PermissionAnswer::Grant: return "grant";
    case PermissionAnswer::Deny: return "deny";
    case PermissionAnswer::Ask: return "ask";
    }
    return "grant";
}

} // namespace sdk::native
