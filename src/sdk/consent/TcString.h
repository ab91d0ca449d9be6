#pragma once
// The IAB Transparency and Consent Framework v2.2 consent string (core
// segment only): the player's answer as a bit string, most significant bit
// first, padded to whole bytes and base64url-encoded without padding. Vendor
// sections are written as bit fields.

#include <cstdint>
#include <set>
#include <string>

namespace sdk::consent {

struct TcModel {
    int Version = 2;
    // Deciseconds since the Unix epoch.
    std::int64_t Created = 0;
    std::int64_t LastUpdated = 0;
    int CmpId = 0;
    int CmpVersion = 0;
    int ConsentScreen = 0;
    // Two letters A-Z.
    std::string ConsentLanguage = "EN";
    int VendorListVersion = 0;
    int TcfPolicyVersion = 4;
    bool IsServiceSpecific = true;
    bool UseNonStandardTexts = false;
    // Numbers from 1: special features 1..12, purposes 1..24, vendors 1..65535.
    std::set<int> SpecialFeatureOptIns;
    std::set<int> PurposesConsent;
    std::set<int> PurposesLITransparency;
    bool PurposeOneTreatment = false;
    std::string PublisherCC = "AA";
    std::set<int> VendorConsents;
    std::set<int> VendorLegitimateInterests;
};

// Numbers out of a field's range are left out.
std::string EncodeTcString(const TcModel& model);

// "0"/"1" per number from 1 to `count` (the in-app storage form).
std::string BitText(const std::set<int>& numbers, int count);

} // namespace sdk::consent
