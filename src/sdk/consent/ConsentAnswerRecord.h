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
// A US player who has not answered yet is stored as not opted out (notice
// given); outside the US the US Privacy string says "1---" and no GPP
// section applies.
void StoreApplicability(bool gdprApplies, bool usPrivacyApplies);
// A US player's answer to "Do not sell or share my personal information":
// the US Privacy string ("1YYN" opted out, "1YNN" not) and the GPP string
// with its US national section.
void StoreUsAnswer(bool optedOut);
// Whether the US player has answered the US form (the platform's own record).
bool HasUsAnswer();
// The stored US opt-out ("1YYN").
bool UsOptedOut();

// Preference keys.
inline constexpr const char* kTcStringKey = "IABTCF_TCString";
inline constexpr const char* kGdprAppliesKey = "IABTCF_gdprApplies";
inline constexpr const char* kPurposeConsentsKey = "IABTCF_PurposeConsents";
inline constexpr const char* kVendorConsentsKey = "IABTCF_VendorConsents";
inline constexpr const char* kUsPrivacyKey = "IABUSPrivacy_String";
inline constexpr const char* kGppStringKey = "IABGPP_HDR_GppString";
inline constexpr const char* kGppSidKey = "IABGPP_GppSID";
inline constexpr const char* kUsAnsweredKey = "ChoiceCmp_UsPrivacyAnswered";

} // namespace sdk::consent
