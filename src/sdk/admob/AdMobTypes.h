#pragma once
// The AdMob mobile ads SDK's value types, as our stand-in offers them.
//
// Error codes of the stand-in (AdError::code):
//   load:  0 internal (also a request cancelled by a destroy), 1 invalid
//          request (empty or malformed ad unit), 2 network error, 3 no fill,
//          4 the SDK is not initialised
//   show:  100 already shown, 101 not ready or expired, 102 another
//          full-screen ad is on screen, 103 the app is in the background

#include <cstdint>
#include <map>
#include <string>

namespace sdk::admob {

enum class AppState { Background, Foreground };
enum class ChildDirected { Unspecified, False, True };
// In the SDK's order.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdSize {
    int width = 320;
    int height = 50;
    bool adaptive = false;
    static AdSize mediumRectangle();               // 300×250
    static AdSize anchoredAdaptive(int widthDp);   // the current orientation's height: 320 → 320×50
};

struct RequestConfiguration {
    ChildDirected childDirected = ChildDirected::Unspecified;
};

// Every load gets a new one. Extras the stand-in reads: "npa" = "1" asks for
// non-personalised ads; "ltd" = "1" for limited ads (nothing stored on or
// read from the device), as when purpose 1 is refused.
struct AdRequest {
    std::map<std::string, std::string> Extras;
    // "npa=1, ltd=1": the extras as the recorder writes them; empty without any.
    std::string describe() const;
};

struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

struct Reward {
    double amount = 0;
    std::string type;
};

struct AdError {
    int code = 0;
    std::string message;
    // "Code: {n}, Message: {text}"
    std::string toString() const;
};

struct InitStatus {
    bool ready = true;
};

namespace codes {
inline constexpr int kInternal = 0, kInvalidRequest = 1, kNetwork = 2, kNoFill = 3, kNotInitialised = 4;
inline constexpr int kAlreadyShown = 100, kNotReady = 101, kAnotherAdShowing = 102, kAppInBackground = 103;
} // namespace codes

const char* toString(AppState state);

} // namespace sdk::admob
