#pragma once
// The analytics SDK's settings: one entry of keys per target platform, and
// where the build text comes from. The SDK reads the entry it is told to use
// when it initialises. Main thread only; never log the keys in full.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sdk::analytics {

enum class RuntimePlatform : int { Android = 0, IPhonePlayer = 1 };

struct PlatformKeys {
    RuntimePlatform Platform = RuntimePlatform::Android;
    std::string GameKey;
    std::string SecretKey;
};

class AnalyticsSettings {
public:
    std::vector<PlatformKeys> Platforms;
    // True: the build text is the application's own version.
    bool UseApplicationBuild = false;
    // Used while UseApplicationBuild is off.
    std::string Build;
    // The collector's base address (scheme and host, no trailing slash); empty:
    // events are kept on this device only.
    std::string CollectorUrl;
    // Extra certificates to trust for the collector (PEM), e.g. a local service's own.
    std::string CollectorCaFile;
    // Seconds of unscaled time between sends; doubled after each failure, up to MaxRetrySeconds.
    double FlushSeconds = 5;
    double MaxRetrySeconds = 60;
    // Events kept on disk at most; the oldest go first.
    std::size_t QueueCapacity = 2000;
    // Per POST: at most this many events and bytes of JSON before gzip.
    std::size_t BatchEvents = 100;
    std::size_t BatchBytes = 128u << 10;
    // Unix seconds for client_ts; the system clock when empty.
    std::function<std::int64_t()> Clock;

    static AnalyticsSettings& Get();
    // Back to no entries and no build (tests, a fresh process).
    static void Reset();

    void RemoveAllPlatforms() { Platforms.clear(); }
    void AddPlatform(RuntimePlatform platform) { Platforms.push_back({platform, {}, {}}); }
    // Out-of-range indexes change nothing.
    void UpdateGameKey(int index, std::string key);
    void UpdateSecretKey(int index, std::string key);
    // Null for an index without an entry.
    const PlatformKeys* Entry(int index) const;
    // The build text the SDK reports.
    std::string EffectiveBuild() const;
};

} // namespace sdk::analytics
