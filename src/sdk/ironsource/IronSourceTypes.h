#pragma once
// The IronSource (LevelPlay) SDK's value types, as our stand-in offers them.
//
// Error codes of the stand-in (Error::code):
//   load:  1001 no fill, 1002 network error, 1003 the SDK is not
//          initialised, 1004 cancelled (the banner was destroyed)
//   show:  1101 no ad to show, or it expired, 1102 a show is already in progress

#include <optional>
#include <string>

namespace sdk::ironsource {

struct AdInfo {
    std::string adNetwork, encryptedCPM, country;
};

struct Error {
    int code = 0;
    std::string description;
    // "Code: {n}, Message: {text}"
    std::string toString() const;
};

struct ImpressionData {
    std::string adNetwork, adUnit, country;
    double revenue = 0;
};

struct Placement {
    std::string name, rewardName;
    int rewardAmount = 0;
};

enum class BannerPosition { Top, Bottom };

// The sizes are shared, mutable objects: an app that sets a size adaptive
// changes it for every later load, as with the real SDK.
struct BannerSize {
    std::string description = "BANNER";
    int width = 320, height = 50;
    bool adaptive = false;
    int customWidth = 0;
    std::optional<int> maxWidth;
    bool respectCutouts = false;

    static BannerSize& standard(); // 320×50
    static BannerSize& large();    // 320×90
    static BannerSize& rectangle(); // 300×250
    static BannerSize& smart();    // 320×50, adaptive
    // The size it would take on screen.
    int shownWidth() const;
};

namespace codes {
inline constexpr int kNoFill = 1001, kNetwork = 1002, kNotInitialised = 1003, kCancelled = 1004;
inline constexpr int kNoAdToShow = 1101, kShowInProgress = 1102;
} // namespace codes

} // namespace sdk::ironsource
