#pragma once
// How the ad-network stand-ins behave: fill, latency, failures, expiry,
// threads, and the simulated viewer who closes, watches or clicks the ads
// when no player is at the screen. Profiles come from the preset file
// "sdk/ad-profiles.json" in the resources, from a JSON file of the same shape
// as one preset, or from test code.

#include <optional>
#include <string>
#include <vector>

namespace sdk::sim {

// Who runs a network's callbacks. AsRequested: the network's own rule (the
// AdMob stand-in raises ad events on a worker unless the app asked for the
// main thread).
enum class ThreadMode { AsRequested, Main, Worker };

// A load's fate, decided when it is made.
enum class LoadOutcome {
    Fill,
    NoFill,
    NetworkError,
    Timeout,  // completes as a network error after the profile's timeout
    NullNull, // the completion carries neither an ad nor an error
    Error,    // a scripted error code of the network
};

struct ScriptedLoad {
    LoadOutcome outcome = LoadOutcome::Fill;
    int code = 0; // LoadOutcome::Error only
};

struct FormatProfile {
    double fill = 1.0; // share of loads that fill, after the scripted ones
    double latencyMin = 0.3, latencyMax = 1.5; // seconds of unscaled time
    double errorRate = 0;    // share of loads that fail with a network error
    double nullNullRate = 0; // share of loads that complete with nothing
    std::vector<ScriptedLoad> script; // consumed first, in order
    double expirySeconds = 3600;      // how long a loaded ad can be shown
    double showFailRate = 0;          // share of full-screen shows that fail to open
};

enum class RewardOrder { BeforeClose, AfterClose };

struct NetworkProfile {
    double initSeconds = 0.5;
    bool initCompletes = true;
    ThreadMode thread = ThreadMode::AsRequested;
    // Background at a full-screen open, Foreground shortly after its close.
    bool appStateAroundFullScreen = true;
    // On an Apple device, the application pauses while a full-screen ad covers it.
    bool pauseAppOnApple = true;
    double timeoutSeconds = 30;
    FormatProfile appOpen, banner, mrec, interstitial, rewarded;
    double rewardAmount = 10;
    std::string rewardType = "coins";
    long long paidMicros = 1500;
    std::string paidCurrency = "USD";
    std::string adNetwork = "sim", encryptedCPM = "c2lt", country = "ZZ";
    // Delays before the next automatic rewarded load; the last repeats.
    std::vector<double> rewardedAutoReload{5, 10, 20, 40, 60};
    RewardOrder rewardOrder = RewardOrder::BeforeClose;
    double closeCountdown = 5;    // seconds before a full-screen ad can be closed
    double rewardSeconds = 15;    // a rewarded video's length when a player watches
};

enum class RewardedWatch { WatchToEnd, CloseEarly, Click };

struct ViewerProfile {
    double interstitialCloseAfter = 3; // waits for the close button when it comes later
    double appOpenCloseAfter = 2;
    double spotlightCloseAfter = 3; // the publisher's own cross-promotion view
    RewardedWatch rewarded = RewardedWatch::WatchToEnd;
    double closeEarlyAt = 2;
    double rewardAfter = 5; // the video's length when the viewer watches
    double closeAfterReward = 1;
};

struct AdProfile {
    std::string name = "fill";
    NetworkProfile admob, ironsource;
    ViewerProfile viewer;
};

// The preset names, in the file's order.
std::vector<std::string> presetNames();

// A preset by name, or a profile file by path (anything that is not a preset
// name). None, with `error` set to a message for the player, when the name is
// unknown, the file is missing or its contents are not a valid profile.
std::optional<AdProfile> loadAdProfile(const std::string& nameOrPath, std::string* error = nullptr);

// A profile from JSON text of one preset's shape; none (with `error`) when invalid.
std::optional<AdProfile> parseAdProfile(const std::string& json, const std::string& name, std::string* error = nullptr);

} // namespace sdk::sim
