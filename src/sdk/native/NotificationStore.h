#pragma once
// The platform's record of the app's notifications, kept in the data folder
// as "LocalNotifications.json": the permission status and every pending
// notification. Written crash-safely on each change, so after a crash or a
// power cut it holds the state before or after that change, never a mix.

#include <filesystem>
#include <string>
#include <vector>

#include "sdk/native/LocalNotificationTypes.h"

namespace sdk::native {

struct NotificationState {
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    std::vector<PendingNotification> pending;
};

class NotificationStore {
public:
    static constexpr const char* kFileName = "LocalNotifications.json";
    // Far above what the platform keeps (kMaxPending short notifications).
    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
    static constexpr std::size_t kMaxPending = 64;
    static constexpr std::size_t kMaxTextBytes = 4096;

    static std::filesystem::path path();

    // The stored state; a fresh one when there is no file. A damaged file,
    // or entries that fail their checks, are skipped and named in `problem`.
    static NotificationState load(std::string* problem = nullptr);
    // False (with the system's reason in `why`) when it could not be written;
    // the previous file is then left as it was.
    static bool save(const NotificationState& state, std::string* why = nullptr);

    // The same text load() reads; exposed for the parser's fuzz target and tests.
    static std::string toJson(const NotificationState& state);
    static NotificationState fromJson(const std::string& text, std::string* problem = nullptr);
};

} // namespace sdk::native
