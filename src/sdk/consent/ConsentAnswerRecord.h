#pragma once
// A player's answer as the platform records it, and its in-app storage under
// the IAB's standard keys in the preferences (saved at once).

#include <set>
#include <string>

namespace sdk::consent {

struct ConsentChoice {
    std::set<int> Purposes;
    std::set<int> LegitimateInterests;
    std::set<int> Vendors;
    std::set<int> VendorLegitimateInterests;
    std::set<int> AdditionalVendors;
    // 1: the first screen (accept or reject all); 2: the manage view.
    int ConsentScreen = 1;

    static ConsentChoice AcceptAll();
    static ConsentChoice RejectAll();
    static ConsentChoice Custom(std::set<int> purposes, std::set<int> vendors);
};

// The TC string for the choice, stamped `deciseconds` as created and updated.
std::string EncodeChoice(const ConsentChoice& choice, long long deciseconds, const std::string& publisherCC);

// "2~<consented ids>~dv.<disclosed ids>", ids joined by ".".
std::string AdditionalConsentString(const ConsentChoice& choice);

// Writes every IABTCF_ key for an answer given under the regulation.
void StoreGdprAnswer(const ConsentChoice& choice, const std::string& tcString, const std::string& publisherCC,
                     bool gdprApplies);
// Writes the keys a platform sets once it knows whether the regulation applies.
void StoreApplicability(bool gdprApplies, bool usPrivacyApplies);

// Preference keys.
inline constexpr const char* kTcStringKey = "IABTCF_TCString";
inline constexpr const char* kGdprAppliesKey = "IABTCF_gdprApplies";
inline constexpr const char* kPurposeConsentsKey = "IABTCF_PurposeConsents";
inline constexpr const char* kVendorConsentsKey = "IABTCF_VendorConsents";
inline constexpr const char* kUsPrivacyKey = "IABUSPrivacy_String";

} // namespace sdk::consent
