#pragma once
// The analytics service's event records (REST API v2): the default
// annotations every event carries, and the category fields of each kind.
// Ids are checked as the service checks them: 1-5 parts joined by ":", each
// 1-64 characters of letters, digits, spaces and - _ . ( ) ! ?

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/analytics/EventIds.h"

namespace sdk::analytics {

enum class ProgressionStatus { Start, Complete, Fail };
enum class ResourceFlow { Source, Sink };
enum class AdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class AdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner, AppOpen };

// What every event of a session carries.
struct Annotations {
    std::string userId;
    std::int64_t clientTs = 0; // Unix seconds, corrected by the server's offset
    std::string sdkVersion = "rest api v2";
    std::string osVersion;
    std::string manufacturer = "unknown";
    std::string device = "unknown";
    std::string platform;
    std::string sessionId;
    int sessionNum = 1;
    std::string build;
};

nlohmann::json AnnotatedEvent(const Annotations& a, std::string_view category);


const char* ToText(ProgressionStatus status);
const char* ToText(ResourceFlow flow);
// The service's lower-case names: "show", "failed_show", "video", …
const char* ToText(AdAction action);
const char* ToText(AdType type);

// The platform's name and its version, as the service reads them ("linux", "linux 6.1.0").
std::string RuntimePlatformName();
std::string RuntimeOsVersion();

} // namespace sdk::analytics
