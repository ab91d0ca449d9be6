/*
 * Holds the process's one settings object, made on first use and edited in place. Keys are set by
 * position in Platforms, so an entry must be added before its keys.
 */
#include "sdk/analytics/AnalyticsSettings.h"

#include "engine/core/ProcessState.h"
#include "engine/platform/AppInfo.h"

namespace sdk::analytics {

// Put back as a fresh process has it (tests).
const engine::ProcessState::Entry kResetsThis{"sdk", [] { AnalyticsSettings::Reset(); }};

AnalyticsSettings& AnalyticsSettings::Get() {
    static AnalyticsSettings settings;
    return settings;
}

// Assigns into the existing object, so references from Get() stay valid and see the defaults.
void AnalyticsSettings::Reset() { Get() = AnalyticsSettings{}; }

void AnalyticsSettings::UpdateGameKey(int index, std::string key) {
    if (index >= 0 && std::size_t(index) < Platforms.size()) Platforms[std::size_t(index)].GameKey = std::move(key);
}

void AnalyticsSettings::UpdateSecretKey(int index, std::string key) {
    if (index >= 0 && std::size_t(index) < Platforms.size()) Platforms[std::size_t(index)].SecretKey = std::move(key);
}

// The pointer leads into the vector: adding or clearing platforms, or Reset(), can invalidate it.
const PlatformKeys* AnalyticsSettings::Entry(int index) const {
    if (index < 0 || std::size_t(index) >= Platforms.size()) return nullptr;
    return &Platforms[std::size_t(index)];
}

std::string AnalyticsSettings::EffectiveBuild() const {
    return UseApplicationBuild ? std::string(engine::AppInfo::version()) : Build;
}

} // namespace sdk::analytics
