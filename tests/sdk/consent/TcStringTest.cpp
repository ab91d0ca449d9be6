/*
 * Encodes consent answers as TC strings and decodes them again to see that nothing was lost or
 * added. One test fills a TcModel by hand, and the others go through EncodeChoice, the path from a
 * player's choice to a string. The table from answerCases feeds both the local decoder and, where
 * node can run it, the reference one, so both judge the same inputs. A fixed time keeps the
 * strings the same on every run.
 */
#include "sdk/consent/TcString.h"
#include "sdk/consent/ConsentAnswerRecord.h"
#include "sdk/consent/ConsentVocabulary.h"

#include "sdk/consent/TcDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace sdk::consent {
namespace {

constexpr std::int64_t kWhen = 17356896000; // 2025-01-01 in deciseconds

TEST(TcString, TheFrameworksExampleBeginsWithCQAndDecodesToItsSets) {
    TcModel m;
    m.Created = m.LastUpdated = kWhen;
    m.CmpId = 300;
    m.CmpVersion = 2;
    m.ConsentScreen = 1;
    m.VendorListVersion = 48;
    m.PurposesConsent = {1, 3, 4};
    m.PublisherCC = "DE";
    m.VendorConsents = {1, 28, 755};
    const std::string tc = EncodeTcString(m);
    // 'C' is version 2. 'Q' is 16, the top six bits of the 36-bit creation time: 17356896000
    // divided by 2^30 is a little over 16.
    EXPECT_EQ(tc.substr(0, 2), "CQ");
    EXPECT_EQ(tc.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);

    const auto d = sdktest::DecodeTc(tc);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->version, 2);
    EXPECT_EQ(d->created, kWhen);
    EXPECT_EQ(d->lastUpdated, kWhen);
    EXPECT_EQ(d->cmpId, 300);
    EXPECT_EQ(d->cmpVersion, 2);
    EXPECT_EQ(d->consentScreen, 1);
    // The model above does not set the language, the policy version or the service-specific flag,
    // so these checks pin its defaults.
    EXPECT_EQ(d->consentLanguage, "EN");
    EXPECT_EQ(d->vendorListVersion, 48);
    EXPECT_EQ(d->policyVersion, 4);
    EXPECT_TRUE(d->isServiceSpecific);
    EXPECT_FALSE(d->useNonStandardTexts);
    EXPECT_EQ(d->purposes, (std::set<int>{1, 3, 4}));
    EXPECT_TRUE(d->purposesLI.empty());
    EXPECT_EQ(d->publisherCC, "DE");
    EXPECT_EQ(d->vendors, (std::set<int>{1, 28, 755}));
    EXPECT_TRUE(d->vendorsLI.empty());
    EXPECT_EQ(d->numPubRestrictions, 0);
}

// The three answers a player can give, as the platform encodes them.
struct AnswerCase {
    const char* name;
    ConsentChoice choice;
    // What the decoded string must contain, which can be less than what the choice was built from.
    std::set<int> purposes, vendors;
    int screen;
};

std::vector<AnswerCase> answerCases() {
    // Built from the platform's own table, so a purpose added there is expected here without an
    // edit.
    std::set<int> all;
    for (const Purpose& p : kPurposes) all.insert(p.Id);
    return {
        {"accept all", ConsentChoice::AcceptAll(), all, {1, 28, 755}, 1},
        {"reject all", ConsentChoice::RejectAll(), {}, {}, 1},
        {"custom", ConsentChoice::Custom({1, 7, 10, 30}, {28, 999}), {1, 7, 10}, {28}, 2},
    };
}

TEST(TcString, EachAnswerDecodesToExactlyItsPurposesAndVendors) {
    for (const AnswerCase& c : answerCases()) {
        SCOPED_TRACE(c.name);
        const auto d = sdktest::DecodeTc(EncodeChoice(c.choice, kWhen, "IE"));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->version, 2);
        EXPECT_EQ(d->policyVersion, 4);
        EXPECT_EQ(d->cmpId, kCmpId);
        EXPECT_EQ(d->vendorListVersion, kVendorListVersion);
        EXPECT_EQ(d->consentScreen, c.screen);
        EXPECT_EQ(d->publisherCC, "IE");
        EXPECT_EQ(d->purposes, c.purposes);
        EXPECT_EQ(d->vendors, c.vendors);
        // Applies to the reject-all case: legitimate-interest bits have to be clear too, not just
        // the consent bits.
        if (c.purposes.empty()) {
            EXPECT_TRUE(d->purposesLI.empty() && d->vendorsLI.empty()) << "a refusal objects to everything";
        }
    }
}

TEST(TcString, StorageTextsAndAdditionalConsent) {
    // Id n becomes character n, counted from 1, and the second argument fixes the width: ids 1, 3
    // and 11 in 11 places.
    EXPECT_EQ(BitText({1, 3, 11}, 11), "10100000001");
    EXPECT_EQ(BitText({}, 4), "0000");
    // Accepted ids stand between the tildes and the remaining ones after "dv.", so both vendors
    // move from one list to the other when the answer flips.
    EXPECT_EQ(AdditionalConsentString(ConsentChoice::AcceptAll()), "2~89.2072~dv.");
    EXPECT_EQ(AdditionalConsentString(ConsentChoice::RejectAll()), "2~~dv.89.2072");
}

// Cross-check with the framework's published reference decoder, @iabtcf/core,
// which the suite's set-up installs from the npm registry and hands over in
// NODE_PATH; skipped where node or the package cannot be had.
TEST(TcString, ReferenceDecoderAgreesWhenAvailable) {
    // Trial run with its output discarded. A non-zero status means node or the package is missing,
    // which skips the test and does not fail it.
    if (std::system("node -e \"require('@iabtcf/core')\" >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "node or @iabtcf/core is not available";
    }
    for (const AnswerCase& c : answerCases()) {
        SCOPED_TRACE(c.name);
        const std::string tc = EncodeChoice(c.choice, kWhen, "IE");
        // The process id keeps test processes running at the same time apart. The cases of one run
        // can share the name because the files are removed at the end of each round.
        const std::string script = "/tmp/spintops-tc-check-" + std::to_string(::getpid()) + ".js";
        // As a temporary, the stream closes at the end of the statement, so node finds a complete
        // script. The filter on e[1] keeps ids whose flag is true, as iterating the vector yields
        // id and flag pairs.
        std::ofstream(script) << "const {TCString} = require('@iabtcf/core');\n"
                              << "const m = TCString.decode('" << tc << "');\n"
                              << "const p = [...m.purposeConsents].filter(e => e[1]).map(e => e[0]).join(',');\n"
                              << "const v = [...m.vendorConsents].filter(e => e[1]).map(e => e[0]).join(',');\n"
                              << "process.stdout.write(m.version + '|' + m.policyVersion + '|' + p + '|' + v);\n";
        const std::string out = "/tmp/spintops-tc-check-" + std::to_string(::getpid()) + ".out";
        ASSERT_EQ(std::system(("node " + script + " > " + out).c_str()), 0);
        std::string got;
        std::getline(std::ifstream(out), got);
        std::remove(script.c_str());
        std::remove(out.c_str());
        // A std::set iterates in ascending order, so the text is stable: 1, 7 and 10 give
        // "1,7,10". An empty set gives an empty text, just as join does in the script.
        auto join = [](const std::set<int>& s) {
            std::string r;
            for (int n : s) r += (r.empty() ? "" : ",") + std::to_string(n);
            return r;
        };
        // For the custom case this is "2|4|1,7,10|28"; for reject all it is "2|4||".
        EXPECT_EQ(got, "2|4|" + join(c.purposes) + "|" + join(c.vendors));
    }
}

} // namespace
} // namespace sdk::consent
