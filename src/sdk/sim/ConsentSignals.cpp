/*
 * Takes one snapshot of the consent keys in the preferences and answers yes-or-no questions about
 * it. fromPreferences() fills the fields and the queries read only those, so a later change to the
 * preferences shows only in a new snapshot. Empty or short consent strings count as refusal.
 */
#include "sdk/sim/ConsentSignals.h"

#include "engine/platform/Preferences.h"

namespace sdk::sim {

ConsentSignals ConsentSignals::fromPreferences() {
    using engine::Preferences;
    ConsentSignals s;
    // The convention stores it as an integer; some platforms write text.
    s.gdprApplies = Preferences::getInt("IABTCF_gdprApplies", 0) == 1 ||
                    Preferences::getString("IABTCF_gdprApplies") == "1";
    s.purposeConsents = Preferences::getString("IABTCF_PurposeConsents");
    s.vendorConsents = Preferences::getString("IABTCF_VendorConsents");
    s.hasTcString = !Preferences::getString("IABTCF_TCString").empty();
    s.usPrivacy = Preferences::getString("IABUSPrivacy_String");
    return s;
}

// Purposes count from 1, characters from 0: with "101", purpose 3 reads index 2 and is consented,
// while purposes 0 and 4 fall outside and give false.
bool ConsentSignals::purposeConsented(int purpose) const {
    return purpose >= 1 && std::size_t(purpose) <= purposeConsents.size() && purposeConsents[purpose - 1] == '1';
}

bool ConsentSignals::vendorConsented(int vendorId) const {
    return vendorId >= 1 && std::size_t(vendorId) <= vendorConsents.size() && vendorConsents[vendorId - 1] == '1';
}

bool ConsentSignals::storageAllowed() const { return !gdprApplies || (hasTcString && purposeConsented(1)); }

// "1YYN" has Y as its third character and so is an opt-out; a string of any other length counts as
// none.
bool ConsentSignals::optedOutOfSale() const { return usPrivacy.size() == 4 && usPrivacy[2] == 'Y'; }

bool ConsentSignals::allowsPersonalisedAds(bool childDirected, int vendorId) const {
    if (childDirected || optedOutOfSale()) return false;
    if (!gdprApplies) return true;
    return hasTcString && purposeConsented(1) && purposeConsented(3) && purposeConsented(4) &&
           (vendorId <= 0 || vendorConsented(vendorId));
}

const char* servingName(bool personalised) { return personalised ? "personalised" : "non-personalised"; }

} // namespace sdk::sim
