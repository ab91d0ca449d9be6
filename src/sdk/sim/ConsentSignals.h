#pragma once
// What the standard in-app consent keys in the preferences allow an ad
// network to serve. The consent platform writes them (IAB TCF v2.2 and the
// IAB US privacy string); a network reads them at every request, as the real
// SDKs do.
//
// Personalised ads need, where the GDPR applies, consent to purposes 1
// (store and access information), 3 (create a personalised ads profile) and
// 4 (select personalised ads); a US privacy string that says the user opted
// out of sale, or a child-directed request, also gives non-personalised ads.

#include <string>

namespace sdk::sim {

struct ConsentSignals {
    bool gdprApplies = false;
    std::string purposeConsents; // "0"/"1" per purpose, purpose 1 first
    bool hasTcString = false;
    std::string usPrivacy;

    static ConsentSignals fromPreferences();
    bool purposeConsented(int purpose) const;
    bool optedOutOfSale() const;
    // Whether personalised ads may be served; `childDirected` rules them out.
    bool allowsPersonalisedAds(bool childDirected = false) const;
};

// "personalised" or "non-personalised", as the recorder writes it.
const char* servingName(bool personalised);

} // namespace sdk::sim
