#pragma once
// The analytics SDK's settings: one entry of keys per target platform, and
// where the build text comes from. The SDK reads the entry it is told to use
// when it initialises. Main thread only; never log the keys in full.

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
