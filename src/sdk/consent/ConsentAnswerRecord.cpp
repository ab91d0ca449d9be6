/*
 * Turns a player's choice into the consent strings and writes them under the preference keys. The
 * GDPR and US sides share StoreApplicability, which resets the US keys whenever US privacy does
 * not apply and otherwise rewrites them from the stored answer. The functions here only set or
 * delete keys; the caller saves once after its last write.
 */
#include "sdk/consent/ConsentAnswerRecord.h"

#include "engine/platform/Preferences.h"
#include "sdk/consent/ConsentVocabulary.h"
#include "sdk/consent/GppString.h"
#include "sdk/consent/TcString.h"

#include <algorithm>

namespace sdk::consent {
namespace {

std::set<int> allPurposes() {
    std::set<int> out;
    for (const Purpose& p : kPurposes) out.insert(p.Id);
    return out;
}

std::set<int> legitimateInterestPurposes() {
    std::set<int> out;
    for (const Purpose& p : kPurposes)
        if (p.AllowsLegitimateInterest) out.insert(p.Id);
    return out;
}

std::set<int> allVendors() {
    std::set<int> out;
    for (const Vendor& v : kVendors) out.insert(v.Id);
    return out;
}

// Used as the length of the vendor bit texts, where position n stands for vendor id n. With ids 2
// and 5 the text needs five characters, not two.
int maxVendorId() {
    int max = 0;
    for (const Vendor& v : kVendors) max = std::max(max, v.Id);
    return max;
}

// The set yields ids in ascending order without duplicates, so {89, 70} gives "70.89"; an empty
// set gives an empty string.
std::string joinIds(const std::set<int>& ids) {
    std::string out;
    for (int id : ids) {
        if (!out.empty()) out += '.';
        out += std::to_string(id);
    }
    return out;
}

} // namespace

ConsentChoice ConsentChoice::AcceptAll() {
    ConsentChoice c;
    c.Purposes = allPurposes();
    c.LegitimateInterests = legitimateInterestPurposes();
    c.Vendors = allVendors();
    c.VendorLegitimateInterests = allVendors();
    c.AdditionalVendors = {kAdditionalVendors.begin(), kAdditionalVendors.end()};
    return c;
}

// Empty sets mean refusal everywhere, and ConsentScreen keeps its default of 1, the first screen.
ConsentChoice ConsentChoice::RejectAll() { return {}; }

// Drops ids that are not in the vocabulary's lists. Legitimate interests and additional vendors
// stay empty, so ticking everything here still records less than AcceptAll does.
ConsentChoice ConsentChoice::Custom(std::set<int> purposes, std::set<int> vendors) {
    ConsentChoice c;
    const std::set<int> known = allPurposes();
    for (int p : purposes)
        if (known.count(p)) c.Purposes.insert(p);
    const std::set<int> listed = allVendors();
    for (int v : vendors)
        if (listed.count(v)) c.Vendors.insert(v);
    c.ConsentScreen = 2;
    return c;
}

std::string EncodeChoice(const ConsentChoice& choice, long long deciseconds, const std::string& publisherCC) {
    TcModel m;
    // Both stamps are equal because each answer is encoded as a new record, not as an update of
    // the stored one.
    m.Created = deciseconds;
    m.LastUpdated = deciseconds;
    m.CmpId = kCmpId;
    m.CmpVersion = kCmpVersion;
    m.ConsentScreen = choice.ConsentScreen;
    m.ConsentLanguage = "EN";
    m.VendorListVersion = kVendorListVersion;
    m.TcfPolicyVersion = kPolicyVersion;
    m.PurposesConsent = choice.Purposes;
    m.PurposesLITransparency = choice.LegitimateInterests;
    m.PublisherCC = publisherCC;
    m.VendorConsents = choice.Vendors;
    m.VendorLegitimateInterests = choice.VendorLegitimateInterests;
    return EncodeTcString(m);
}

// Each additional vendor lands in exactly one of the two lists. With listed ids 10, 20 and 30 and
// consent for 20 the result is "2~20~dv.10.30"; a full refusal gives "2~~dv.10.20.30".
std::string AdditionalConsentString(const ConsentChoice& choice) {
    std::set<int> disclosed;
    for (int id : kAdditionalVendors)
        if (!choice.AdditionalVendors.count(id)) disclosed.insert(id);
    return "2~" + joinIds(choice.AdditionalVendors) + "~dv." + joinIds(disclosed);
}

void StoreGdprAnswer(const ConsentChoice& choice, const std::string& tcString, const std::string& publisherCC,
                     bool gdprApplies) {
    using engine::Preferences;
    // Passing false for US privacy also puts the US string back to "1---" and removes the GPP
    // keys.
    StoreApplicability(gdprApplies, false);
    Preferences::setString("IABTCF_PublisherCC", publisherCC);
    Preferences::setString(kTcStringKey, tcString);
    // The number of purposes serves as the highest id, which relies on purpose ids running from 1
    // without gaps.
    Preferences::setString(kPurposeConsentsKey, BitText(choice.Purposes, int(kPurposes.size())));
    Preferences::setString("IABTCF_PurposeLegitimateInterests",
                           BitText(choice.LegitimateInterests, int(kPurposes.size())));
    Preferences::setString(kVendorConsentsKey, BitText(choice.Vendors, maxVendorId()));
    Preferences::setString("IABTCF_VendorLegitimateInterests", BitText(choice.VendorLegitimateInterests, maxVendorId()));
    // The form asks for no special feature, so each of the two is refused.
    Preferences::setString("IABTCF_SpecialFeaturesOptIns", "00");
    Preferences::setInt("IABTCF_UseNonStandardTexts", 0);
    Preferences::setInt("IABTCF_PurposeOneTreatment", 0);
    Preferences::setString("IABTCF_AddtlConsent", AdditionalConsentString(choice));
}

void StoreApplicability(bool gdprApplies, bool usPrivacyApplies) {
    using engine::Preferences;
    Preferences::setInt("IABTCF_CmpSdkID", kCmpId);
    Preferences::setInt("IABTCF_CmpSdkVersion", kCmpVersion);
    Preferences::setInt("IABTCF_PolicyVersion", kPolicyVersion);
    Preferences::setInt(kGdprAppliesKey, gdprApplies ? 1 : 0);
    if (!usPrivacyApplies) {
        Preferences::setString(kUsPrivacyKey, "1---");
        // Deleted rather than emptied, so a reader finds no GPP section at all.
        Preferences::deleteKey(kGppStringKey);
        Preferences::deleteKey(kGppSidKey);
        Preferences::deleteKey("IABGPP_7_String");
        Preferences::deleteKey("IABGPP_HDR_Sections");
        return;
    }
    // A stored answer stands; otherwise notice given and no opt-out yet.
    const bool answered = HasUsAnswer();
    // The earlier opt-out is read before StoreUsAnswer overwrites the string it comes from.
    // Rewriting also restores the GPP keys.
    StoreUsAnswer(answered && UsOptedOut());
    // StoreUsAnswer marks the player as having answered. For the mere default that mark must go
    // again, or HasUsAnswer would be true and load would not show the US form.
    if (!answered) Preferences::deleteKey(kUsAnsweredKey);
}

void StoreUsAnswer(bool optedOut) {
    using engine::Preferences;
    const std::string gpp = EncodeUsNatGpp(optedOut);
    Preferences::setString(kUsPrivacyKey, optedOut ? "1YYN" : "1YNN");
    Preferences::setString(kGppStringKey, gpp);
    Preferences::setString("IABGPP_HDR_Version", "1");
    Preferences::setString("IABGPP_HDR_Sections", std::to_string(kUsNatSectionId));
    Preferences::setString(kGppSidKey, std::to_string(kUsNatSectionId));
    // Keeps what follows the first "~", the section without the GPP header: "HEADER~SECTION" gives
    // "SECTION".
    Preferences::setString("IABGPP_7_String", gpp.substr(gpp.find('~') + 1));
    Preferences::setInt(kUsAnsweredKey, 1);
}

// A missing key reads as 0, so a new player counts as not having answered.
bool HasUsAnswer() { return engine::Preferences::getInt(kUsAnsweredKey, 0) == 1; }

// Compares the whole string, so "1YNN", "1---" and an absent value all count as not opted out.
bool UsOptedOut() { return engine::Preferences::getString(kUsPrivacyKey) == "1YYN"; }

} // namespace sdk::consent
