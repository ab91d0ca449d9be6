/*
 * Packs a TcModel into the bits of a TC string, and number sets into "0"/"1" texts. EncodeTcString
 * appends the fields to a BitWriter, and base64url turns the collected bits into characters.
 * Fields carry no names or separators, so a reader finds them by position alone: order and widths
 * must stay exactly as they are.
 */
#include "sdk/consent/TcString.h"

#include <algorithm>
#include <vector>

namespace sdk::consent {
namespace {

class BitWriter {
public:
    // Writes the lowest `bits` bits, highest first: put(5, 4) appends 0101. Higher bits are cut
    // off without notice, so put(300, 8) would write 44.
    void put(std::uint64_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) m_bits.push_back((value >> i) & 1u);
    }
    void flag(bool on) { put(on ? 1 : 0, 1); }
    // Six bits a letter with A as 0: "EN" becomes 4 and 13, or 000100 001101. A missing or other
    // character counts as A.
    void letters(const std::string& two) {
        for (std::size_t i = 0; i < 2; ++i) {
            const char c = i < two.size() ? two[i] : 'A';
            put(c >= 'A' && c <= 'Z' ? std::uint64_t(c - 'A') : 0, 6);
        }
    }
    void numbers(const std::set<int>& set, int count) {
        for (int n = 1; n <= count; ++n) flag(set.count(n) != 0);
    }
    // MaxVendorId, IsRangeEncoding = 0, then one bit per vendor.
    void vendorBitField(const std::set<int>& vendors) {
        // The field ends at the highest valid vendor: {28} writes 28 vendor bits, and an empty set
        // writes a maximum of 0 and none.
        int max = 0;
        for (int v : vendors)
            if (v >= 1 && v <= 0xFFFF) max = std::max(max, v);
        put(std::uint64_t(max), 16);
        flag(false);
        numbers(vendors, max);
    }

    std::string base64url() const {
        static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        // Padding goes into a copy, so the writer's own bits stay unchanged. With no vendors a TC
        // string has 259 bits, padded to 264, which gives 44 characters.
        std::vector<bool> bits = m_bits;
        while (bits.size() % 8 != 0) bits.push_back(false);
        // Whole bytes, then 6 bits per character; the last character is zero-filled.
        while (bits.size() % 6 != 0) bits.push_back(false);
        std::string out;
        for (std::size_t i = 0; i < bits.size(); i += 6) {
            int v = 0;
            for (std::size_t b = 0; b < 6; ++b) v = (v << 1) | int(bits[i + b]);
            out += kAlphabet[v];
        }
        return out;
    }

private:
    std::vector<bool> m_bits;
};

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
    w.vendorBitField(m.VendorConsents);
    w.vendorBitField(m.VendorLegitimateInterests);
    w.put(0, 12); // NumPubRestrictions
    return w.base64url();
}

// BitText({1, 3}, 4) gives "1010"; numbers above `count` are left out.
std::string BitText(const std::set<int>& numbers, int count) {
    std::string out;
    for (int n = 1; n <= count; ++n) out += numbers.count(n) ? '1' : '0';
    return out;
}

} // namespace sdk::consent
