/*
 * Turns a player's choice into the forms in which it is kept: a TC string, an additional-consent
 * string and "0"/"1" texts in the preferences. One of the three factories fills a ConsentChoice
 * with ids from the vocabulary tables, EncodeChoice makes the TC string from it, and
 * StoreGdprAnswer takes that string together with the choice. Both must get the same choice, or
 * the string and the separate keys disagree. StoreApplicability also works alone, for when only
 * the region is known. The preferences are the only state written here.
 */
#include "sdk/consent/ConsentAnswerRecord.h"

#include "engine/platform/Preferences.h"
#include "sdk/consent/ConsentVocabulary.h"
#include "sdk/consent/TcString.h"

#include <algorithm>

namespace sdk::consent {
namespace {

std::set<int> allPurposes() {
    std::set<int> out;
    for (const Purpose& p : kPurposes) out.insert(p.Id);
    return out;
}

// With the present table this gives 2, 7, 8, 9, 10 and 11.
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

// The highest id, not the number of vendors: in a bit text the position is the id, so vendor 755
// needs 755 characters though only three vendors are listed.
int maxVendorId() {
    int max = 0;
    for (const Vendor& v : kVendors) max = std::max(max, v.Id);
    return max;
}

// A set iterates in ascending order, so 2072 and 89 come out as "89.2072"; an empty set gives an
// empty text.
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

ConsentChoice ConsentChoice::RejectAll() { return {}; }

// Ids missing from the tables are dropped, so purposes {1, 12} leave {1}. Legitimate interests and
// additional vendors stay empty: only what was switched on counts as granted.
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

// Accepting all gives "2~89.2072~dv.", rejecting all gives "2~~dv.89.2072". Each listed partner
// appears in exactly one of the two halves.
std::string AdditionalConsentString(const ConsentChoice& choice) {
    std::set<int> disclosed;
    for (int id : kAdditionalVendors)
        if (!choice.AdditionalVendors.count(id)) disclosed.insert(id);
    return "2~" + joinIds(choice.AdditionalVendors) + "~dv." + joinIds(disclosed);
}

void StoreGdprAnswer(const ConsentChoice& choice, const std::string& tcString, const std::string& publisherCC,
                     bool gdprApplies) {
    using engine::Preferences;
    // An answer under GDPR passes false for US privacy, which sets that string to "1---" whatever
    // was stored before.
    StoreApplicability(gdprApplies, false);
    Preferences::setString("IABTCF_PublisherCC", publisherCC);
    Preferences::setString(kTcStringKey, tcString);
    // The table size serves as the length because purpose ids run from 1 to 11 without a gap.
    Preferences::setString(kPurposeConsentsKey, BitText(choice.Purposes, int(kPurposes.size())));
    Preferences::setString("IABTCF_PurposeLegitimateInterests",
                           BitText(choice.LegitimateInterests, int(kPurposes.size())));
    // The length stays 755 for any choice: {28} gives a "1" at position 28 and zeros up to the
    // end, whereas the TC string's own vendor field stops at the highest vendor in the set.
    Preferences::setString(kVendorConsentsKey, BitText(choice.Vendors, maxVendorId()));
    Preferences::setString("IABTCF_VendorLegitimateInterests", BitText(choice.VendorLegitimateInterests, maxVendorId()));
    // The form asks for no special feature, so each of the two is refused.
    Preferences::setString("IABTCF_SpecialFeaturesOptIns", "00");
    Preferences::setInt("IABTCF_UseNonStandardTexts", 0);
    Preferences::setInt("IABTCF_PurposeOneTreatment", 0);
    Preferences::setString("IABTCF_AddtlConsent", AdditionalConsentString(choice));
}

// While US privacy applies, a string already stored is kept, so a recorded opt-out is not turned
// back into "1YNN".
void StoreApplicability(bool gdprApplies, bool usPrivacyApplies) {
    using engine::Preferences;
    Preferences::setInt("IABTCF_CmpSdkID", kCmpId);
    Preferences::setInt("IABTCF_CmpSdkVersion", kCmpVersion);
    Preferences::setInt("IABTCF_PolicyVersion", kPolicyVersion);
    Preferences::setInt(kGdprAppliesKey, gdprApplies ? 1 : 0);
    // Notice given, not opted out of sale, no limited-service agreement; "1---" where it does not apply.
    if (!Preferences::hasKey(kUsPrivacyKey) || !usPrivacyApplies)
        Preferences::setString(kUsPrivacyKey, usPrivacyApplies ? "1YNN" : "1---");
}

} // namespace sdk::consent
