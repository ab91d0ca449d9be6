/*
 * Writes the consent step's integer settings and reduces the consent platform's stored answer to
 * one yes or no.
 */
#include "mediation/consent/ConsentPreferences.h"

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"

#include <string>

namespace mediation {

void WriteConsentPreference(const char* key, int value) {
    engine::Preferences::setInt(key, value);
    if (!engine::Preferences::save()) {
        engine::Log::warning(std::string("Adwick: '") + key + "' could not be saved yet; it is kept and saved later");
    }
}

bool AdsConsentFromAnswer() {
    using engine::Preferences;
    if (!Preferences::hasKey("IABTCF_gdprApplies")) return false;
    if (Preferences::getInt("IABTCF_gdprApplies") == 1) {
        const std::string purposes = Preferences::getString("IABTCF_PurposeConsents");
        // Purpose n sits at index n - 1, so "1011" passes and "101" fails: a string too short to
        // hold a purpose counts as a refusal.
        for (std::size_t purpose : {1u, 3u, 4u}) {
            if (purposes.size() < purpose || purposes[purpose - 1] != '1') return false;
        }
        return true;
    }
    const std::string us = Preferences::getString("IABUSPrivacy_String");
    // The third character is the opt-out: "1YNN" allows ads and "1YYN" refuses them. A missing or
    // shorter string counts as no opt-out.
    return !(us.size() >= 3 && us[2] == 'Y');
}

} // namespace mediation
