/*
 * Packs a consent model into base64url text, and separately writes number sets as "0" and "1"
 * characters. The packed fields carry no names, so a reader finds them by position: changing one
 * width or the order shifts everything after it.
 */
#include "sdk/consent/TcString.h"

#include "sdk/consent/BitWriter.h"

#include <algorithm>

namespace sdk::consent {
namespace {

// MaxVendorId, IsRangeEncoding = 0, then one bit per vendor.
void vendorBitField(BitWriter& w, const std::set<int>& vendors) {
    // Ids outside the 16-bit range do not count towards the maximum: {28, 755, 70000} gives 755
    // and 755 bits. An empty set gives 0.
    int max = 0;
    for (int v : vendors)
        if (v >= 1 && v <= 0xFFFF) max = std::max(max, v);
    w.put(std::uint64_t(max), 16);
    w.flag(false);
    w.numbers(vendors, max);
}

} // namespace

std::string EncodeTcString(const TcModel& m) {
    BitWriter w;
    w.put(std::uint64_t(m.Version), 6);
    w.put(std::uint64_t(m.Created), 36);
    w.put(std::uint64_t(m.LastUpdated), 36);
    w.put(std::uint64_t(m.CmpId), 12);
    w.put(std::uint64_t(m.CmpVersion), 12);
    w.put(std::uint64_t(m.ConsentScreen), 6);
    w.letters(m.ConsentLanguage);
    w.put(std::uint64_t(m.VendorListVersion), 12);
    w.put(std::uint64_t(m.TcfPolicyVersion), 6);
    w.flag(m.IsServiceSpecific);
    w.flag(m.UseNonStandardTexts);
    w.numbers(m.SpecialFeatureOptIns, 12);
    w.numbers(m.PurposesConsent, 24);
    w.numbers(m.PurposesLITransparency, 24);
    w.flag(m.PurposeOneTreatment);
    w.letters(m.PublisherCC);
    vendorBitField(w, m.VendorConsents);
    vendorBitField(w, m.VendorLegitimateInterests);
    w.put(0, 12); // NumPubRestrictions
    return w.base64url();
}

std::string BitText(const std::set<int>& numbers, int count) {
    std::string out;
    // Position n - 1 holds number n, so {1, 3} with a count of 4 gives "1010". Numbers above the
    // count are dropped.
    for (int n = 1; n <= count; ++n) out += numbers.count(n) ? '1' : '0';
    return out;
}

} // namespace sdk::consent
