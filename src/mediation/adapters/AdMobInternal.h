/*
 * Shorthands that send adapter messages to the kit's log under the AW source, one per severity.
 */
#pragma once
// Helpers shared by the AdMob adapter's source files (AW_AdMob*.cpp).

#include <string>

#include "mediation/settings/AWSettings.h"
#include "shared/SharedUtils.h"

namespace mediation::admob_adapter {

inline void info(const std::string& text) {
    shared::SharedUtils::Log(text, shared::SharedUtils::MessageSource::AW, shared::SharedUtils::MessageTypes::Info);
}
inline void warning(const std::string& text) {
    shared::SharedUtils::Log(text, shared::SharedUtils::MessageSource::AW, shared::SharedUtils::MessageTypes::Warning);
}
// Asks the settings on each call and caches nothing, so a log line shows the switch as it stands
// then.
inline std::string enabledText() { return AWSettings::IsAdvertisementsEnabled() ? "True" : "False"; }

} // namespace mediation::admob_adapter
