#pragma once
// Process-wide project state and the one logging routine of both kits, with
// the small checks and store links they share. Main thread only; the state
// is written once at start by the game shell's bootstrap.

#include "shared/ProjectMeta.h"
#include "shared/SharedEnums.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace shared {

class SharedUtils {
public:
    enum class MessageSource : int { PFM = 0, AW = 1, VELTOADS = 2 };
    enum class MessageTypes : int { Info = 0, Error = 1, Warning = 2 };
    // Steps of syncing a project with the service, as recorded in ProjectMeta.
    enum class SyncTypes : int {
        Project = 0,
        Icon = 1,
        Interstitial = 2,
        Placements = 3,
        IdFetch = 4,
        NetworkData = 5,
        Video = 6,
        CPId = 7,
        InterstitialVideo = 8,
        Spotlight = 9,
    };

    // Defined (and reset for tests) in SharedUtils.cpp. -1: no project
    // assigned at the project service.
    static int ProjectID;
    static std::string Signature;
    static bool EnableLogs;
    static bool TestAds;
    static Brands Brand;
    static Platforms Platform;
    static ProjectCategory Category;
    static Orientation GameOrientation;

    static int GetProjectId() { return ProjectID; }

    // "Playframe: ", "Adwick: " or "VeltoAds: " by source (none for any other
    // value) followed by the message. Errors are always written, the rest only
    // while EnableLogs is on.
    static void Log(std::string_view message, MessageSource source, MessageTypes type);
    // Sees every kit line, silenced or not (a developer tool's journal); none by default.
    using LogObserver = void (*)(MessageSource source, MessageTypes type, std::string_view message);
    static inline LogObserver Observer = nullptr;

    // The text reports a failure ("failed", "sorry", "invalid", "mismatch", any case).
    static bool HasError_AW(std::string_view query);
    // The same; "failed" counts only when `ignore` is false.
    static bool HasError_PFM(std::string_view query, bool ignore);

    // Older call sites' console lines: the kit's prefix, information severity
    // for all three, nothing while EnableLogs is off.
    static void ShowMessage_AW(std::string_view message);
    static void ShowWarning_AW(std::string_view message);
    static void ShowError_AW(std::string_view message);
    static void ShowMessage_PFM(std::string_view message);
    static void ShowWarning_PFM(std::string_view message);
    static void ShowError_PFM(std::string_view message);

    // "<project>/ProjectSettings/ProjectMeta.asset", the project folder being
    // the one that holds the resource folder.
    static std::string GetSavePath();
    // The local sync record; none when the file is missing or unreadable.
    static std::optional<ProjectMeta> GetMeta();
    // A step of that type and platform is listed (its IsSynced flag is not consulted).
    static bool IsSynced(SyncTypes syncType, std::string_view platform, bool isInterstitial);

    // (valid, message); the message is meant for the invalid case only.
    static std::pair<bool, std::string> IsBundleIdValid(std::string_view bundleId, Brands brand);

    static Platforms GetCurrentPlatform() { return Platform; }

    // Opens the app's store page for the current platform; nothing on UDP.
    static void OpenAppURL(std::string_view appID);
    // The app's Google Play page ("https://play.google.com/store/apps/details?id=…").
    static std::string GooglePlayPage(std::string_view appID);

    // True unless the text is absent or empty.
    static bool IsStringValid(const std::optional<std::string>& value);

    static std::string ToString(SyncTypes value);
};

} // namespace shared
