/*
 * Unpacks the text into a flat list of bits, six per character, then reads the fields from front
 * to back. The helper lambdas share one cursor and one overrun flag, so the order of the reads is
 * itself the format and moving one shifts everything after it. An unknown character, a string that
 * ends early or a set bit after the last field gives nullopt.
 */
#pragma once
// An independent reader of TC strings (core segment), written from the
// framework's field table, so the tests check the encoder against the
// standard instead of against itself.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sdktest {

struct DecodedTc {
    int version = 0;
    std::int64_t created = 0, lastUpdated = 0;
    int cmpId = 0, cmpVersion = 0, consentScreen = 0;
    std::string consentLanguage;
    int vendorListVersion = 0, policyVersion = 0;
    bool isServiceSpecific = false, useNonStandardTexts = false;
    std::set<int> specialFeatures, purposes, purposesLI;
    bool purposeOneTreatment = false;
    std::string publisherCC;
    std::set<int> vendors, vendorsLI;
    // Starts at -1 so that a value which was never read differs from a real count of 0.
    int numPubRestrictions = -1;
};

inline std::optional<DecodedTc> DecodeTc(std::string_view text) {
    std::vector<int> bits;
    for (char c : text) {
        // Letters, digits, '-' and '_' map to 0 to 63. 'C' is 2, or 000010, which as the first six
        // bits gives version 2. A dot is refused, so text with further segments does not decode.
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '-') v = 62;
        else if (c == '_') v = 63;
        else return std::nullopt;
        for (int b = 5; b >= 0; --b) bits.push_back((v >> b) & 1);
    }
    std::size_t at = 0;
    bool overrun = false;
    // Takes n bits, highest first. Past the end it sets overrun and returns 0, which lets the
    // field reads go on unchecked until the single test at the end. The 36-bit times need the
    // 64-bit result.
    auto read = [&](int n) {
        std::int64_t v = 0;
        for (int i = 0; i < n; ++i) {
            if (at >= bits.size()) {
                overrun = true;
                return std::int64_t(0);
            }
            v = (v << 1) | bits[at++];
        }
        return v;
    };
    // Six bits per letter with A as 0, so 3 and 4 give "DE". Separate statements fix which letter
    // is read first.
    auto letters = [&] {
        std::string s;
        s += char('A' + read(6));
        s += char('A' + read(6));
        return s;
    };
    // Reads all n bits, set or not, so the cursor ends up behind the field. Bit i, counted from 1,
    // stands for id i.
    auto set = [&](int n) {
        std::set<int> out;
        for (int i = 1; i <= n; ++i)
            if (read(1)) out.insert(i);
        return out;
    };
    // The flag after the highest id selects the form. A bit field has one bit per id up to max. A
    // range list has entries instead: flag 0 with 28 adds vendor 28, and flag 1 with 28 and 30
    // adds 28, 29 and 30.
    auto vendorSection = [&] {
        const int max = int(read(16));
        if (read(1)) { // range encoding
            std::set<int> out;
            const int entries = int(read(12));
            for (int e = 0; e < entries; ++e) {
                const bool range = read(1);
                const int start = int(read(16));
                const int end = range ? int(read(16)) : start;
                for (int v = start; v <= end; ++v) out.insert(v);
            }
            return out;
        }
        return set(max);
    };
    DecodedTc d;
    d.version = int(read(6));
    d.created = read(36);
    d.lastUpdated = read(36);
    d.cmpId = int(read(12));
    d.cmpVersion = int(read(12));
    d.consentScreen = int(read(6));
    d.consentLanguage = letters();
    d.vendorListVersion = int(read(12));
    d.policyVersion = int(read(6));
    d.isServiceSpecific = read(1);
    d.useNonStandardTexts = read(1);
    d.specialFeatures = set(12);
    d.purposes = set(24);
    d.purposesLI = set(24);
    d.purposeOneTreatment = read(1);
    d.publisherCC = letters();
    // The fields before this point take a fixed 213 bits. From here on, positions depend on the
    // lengths that the vendor sections state.
    d.vendors = vendorSection();
    d.vendorsLI = vendorSection();
    // Just the count is read. Restriction entries after it would count as trailing bits, and a set
    // bit among them makes the result nullopt.
    d.numPubRestrictions = int(read(12));
    if (overrun) return std::nullopt;
    // Only zero padding may follow.
    for (std::size_t i = at; i < bits.size(); ++i)
        if (bits[i]) return std::nullopt;
    return d;
}

} // namespace sdktest
