#pragma once
// Where the publisher's services and the stores live. Addresses are settings,
// not code: a build, a test or the command line (for example to point the
// game at the local project service) replaces them before first use.

#include <string>

namespace shared {

struct ServiceSettings {
    // Base addresses, scheme included, no trailing slash.
    std::string CoreUrl = "https://core.veltogames.example";
    std::string ApiUrl = "https://api.veltogames.example";
    std::string ToolsUrl = "https://tools.veltogames.example";
    // The analytics service's collector (its REST API v2 lives under /v2).
    std::string AnalyticsUrl = "https://api.gameanalytics.example";
    // Store hosts; each store link adds its own scheme and path.
    std::string GooglePlayHost = "play.google.com";
    std::string AppStoreHost = "apps.apple.com";
    std::string AmazonStoreHost = "www.amazon.com";

    static const ServiceSettings& Current();
    static void Override(ServiceSettings settings);
    // What Reset() goes back to: the built-in addresses unless a program
    // replaced them for its whole run (a test program keeps every fetch on a
    // loopback port where nothing answers).
    static const ServiceSettings& Defaults();
    static void SetDefaults(ServiceSettings settings);
    // Back to the defaults.
    static void Reset();
};

} // namespace shared
