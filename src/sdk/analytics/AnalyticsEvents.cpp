/*
 * Builds the JSON base that analytics events share, turns the event enums into the service's
 * strings and reports the platform and its version.
 */
#include "sdk/analytics/AnalyticsEvents.h"

#include <sys/utsname.h>

namespace sdk::analytics {

// Every entry is a pair with a string key, which is what makes nlohmann::json build an object; an
// entry of another shape would turn the whole list into an array. Fields specific to a category
// are not included.
nlohmann::json AnnotatedEvent(const Annotations& a, std::string_view category) {
    return {
        {"v", 2},
        {"user_id", a.userId},
        {"client_ts", a.clientTs},
        {"sdk_version", a.sdkVersion},
        {"os_version", a.osVersion},
        {"manufacturer", a.manufacturer},
        {"device", a.device},
        {"platform", a.platform},
        {"session_id", a.sessionId},
        {"session_num", a.sessionNum},
        {"build", a.build},
        {"category", std::string(category)},
    };
}

const char* ToText(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new status lacks a case.
    return "Start";
}

const char* ToText(ResourceFlow flow) { return flow == ResourceFlow::Source ? "Source" : "Sink"; }

const char* ToText(AdAction action) {
    switch (action) {
    case AdAction::Clicked: return "clicked";
    case AdAction::Show: return "show";
    case AdAction::FailedShow: return "failed_show";
    case AdAction::RewardReceived: return "reward_received";
    case AdAction::Request: return "request";
    case AdAction::Loaded: return "loaded";
    }
    return "show";
}

const char* ToText(AdType type) {
    switch (type) {
    case AdType::Video: return "video";
    case AdType::RewardedVideo: return "rewarded_video";
    case AdType::Playable: return "playable";
    case AdType::Interstitial: return "interstitial";
    case AdType::OfferWall: return "offer_wall";
    case AdType::Banner: return "banner";
    case AdType::AppOpen: return "app_open";
    }
    return "video";
}

std::string RuntimePlatformName() { return "linux"; }

std::string RuntimeOsVersion() {
    utsname u{};
    // If uname() fails, "0" stands in and the result is "linux 0".
    std::string release = uname(&u) == 0 ? u.release : "0";
    // The service wants "<platform> <major>[.<minor>[.<patch>]]".
    const std::size_t end = release.find_first_not_of("0123456789.");
    // Cuts at the first character that is neither digit nor dot: "6.1.0-13-amd64" becomes "6.1.0".
    // Without such a character, end is npos and the whole string stays.
    release = release.substr(0, end);
    while (!release.empty() && release.back() == '.') release.pop_back();
    // A release that starts with some other character is empty by now and also gives "linux 0".
    return "linux " + (release.empty() ? std::string("0") : release);
}

} // namespace sdk::analytics
