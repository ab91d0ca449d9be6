#pragma once
// What the standard in-app consent keys in the preferences allow an ad
// network to serve. The consent platform writes them (IAB TCF v2.2 and the
// IAB US privacy string); a network reads them at every request, as the real
// SDKs do.
//
// Personalised ads need, where the GDPR applies, consent to purposes 1
// (store and access information), 3 (create a personalised ads profile) and
// 4 (select personalised ads) and, for a network that names its id in the
// IAB's global vendor list, that vendor's consent; a US privacy string that
// says the user opted out of sale, or a child-directed request, also gives
// non-personalised ads. Purpose 1 refused means nothing may be stored.

#include <string>

namespace sdk::sim {

struct ConsentSignals {
    bool gdprApplies = false;
    std::string purposeConsents; // "0"/"1" per purpose, purpose 1 first
    std::string vendorConsents;  // "0"/"1" per vendor, vendor 1 first
    bool hasTcString = false;
    std::string usPrivacy;

    static ConsentSignals fromPreferences();
    bool purposeConsented(int purpose) const;
    bool vendorConsented(int vendorId) const;
    // False under the GDPR without consent to purpose 1 (store and access information).
    bool storageAllowed() const;
    bool optedOutOfSale() const;
    // Whether personalised ads may be served; `childDirected` rules them out;
    // `vendorId` > 0 also needs that vendor's consent under the GDPR.
    bool allowsPersonalisedAds(bool childDirected = false, int vendorId = 0) const;
};

// "personalised" or "non-personalised", as the recorder writes it.
const char* servingName(bool personalised);

} // namespace sdk::sim
