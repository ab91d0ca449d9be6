// A US player: the US form ("Do not sell or share my personal information"),
// the US Privacy string and the GPP string with its US national section, read
// back by an independent decoder and by the IAB's own (@iabgpp/cmpapi).

#include "sdk/consent/ChoiceCmp.h"
#include "sdk/consent/ConsentAnswerRecord.h"
#include "sdk/consent/GppString.h"

#include "sdk/consent/ConsentFixture.h"

#include "engine/ui/UiPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace sdk::consent {
namespace {

using engine::Preferences;
namespace ui = engine::ui;

constexpr const char* kCode = "p-AB12cd34-9XyZ";
// Ends with a slash so that a widget name can be appended directly, as in kForm +
// "RejectAllButton".
const std::string kForm = "ConsentForm/Consent/Panel/";

// Describes a player inside the US privacy area and outside the consent area. The headless tests
// pass the answer here; the test that presses the form's buttons passes None with interactive set.
ConsentProfile usProfile(ConsentAnswer answer, bool interactive = false) {
    ConsentProfile p;
    p.InConsentArea = false;
    p.InUsPrivacyArea = true;
    p.Answer = answer;
    p.Interactive = interactive;
    return p;
}

// The usnat fields of a GPP string, read from the section layout (header
// section list, then the usnat v1 core fields), not by our encoder.
struct UsNat {
    std::vector<int> sectionIds;
    // The decoder never reads a negative number, so a field still at -1 means decodeUsNat gave up
    // in the header.
    int version = -1, saleOptOutNotice = -1, saleOptOut = -1, sharingOptOut = -1, targetedOptOut = -1, mspa = -1;
};

// Turns each character into its six-bit index in the URL-safe base64 alphabet, highest bit first:
// 'D' is index 3 and gives 000011. The text must hold only characters of this alphabet, so the
// caller cuts away the '~' and '.' separators first.
std::vector<int> bitsOf(const std::string& text) {
    std::vector<int> bits;
    for (char c : text) {
        const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        const int v = int(alphabet.find(c));
        for (int b = 5; b >= 0; --b) bits.push_back((v >> b) & 1);
    }
    return bits;
}

// Reads the header before the '~', then the core fields after it. Each read moves the position on,
// so the reads must stay in field order, and fields that no test needs are still read to step over
// them.
UsNat decodeUsNat(const std::string& gpp) {
    UsNat out;
    const std::size_t tilde = gpp.find('~');
    std::vector<int> h = bitsOf(gpp.substr(0, tilde));
    std::size_t at = 0;
    // Takes n bits as an unsigned number, highest first, and moves pos past them. If the bits run
    // out it returns what it has gathered, so short input gives a smaller number and no error.
    auto read = [](const std::vector<int>& bits, std::size_t& pos, int n) {
        int v = 0;
        for (int i = 0; i < n && pos < bits.size(); ++i) v = (v << 1) | bits[pos++];
        return v;
    };
    // Fibonacci coding: successive bits weigh 1, 2, 3, 5, 8 and so on, and two 1 bits in a row end
    // the number, the second adding nothing. The bits 01011 add 2 and 5, then stop, giving 7.
    auto fibonacci = [](const std::vector<int>& bits, std::size_t& pos) {
        int a = 1, b = 2, value = 0, last = 0;
        while (pos < bits.size()) {
            const int bit = bits[pos++];
            if (bit && last) break;
            if (bit) value += a;
            last = bit;
            const int next = a + b;
            a = b;
            b = next;
        }
        return value;
    };
    if (read(h, at, 6) != 3 || read(h, at, 6) != 1) return out;
    const int entries = read(h, at, 12);
    for (int i = 0; i < entries; ++i) {
        // A set flag announces a range of ids instead of a single one. Decoding stops there, which
        // leaves the core fields at -1 and fails the version check.
        if (read(h, at, 1)) return out; // no ranges are written
        out.sectionIds.push_back(fibonacci(h, at));
    }
    // The core part ends at the first '.' after the '~'. Without one, find returns npos and the
    // resulting huge length makes substr take the rest of the string.
    std::vector<int> u = bitsOf(gpp.substr(tilde + 1, gpp.find('.', tilde) - tilde - 1));
    at = 0;
    out.version = read(u, at, 6);
    read(u, at, 2); // SharingNotice
    out.saleOptOutNotice = read(u, at, 2);
    read(u, at, 2 * 4);
    out.saleOptOut = read(u, at, 2);
    out.sharingOptOut = read(u, at, 2);
    out.targetedOptOut = read(u, at, 2);
    // The fields so far fill 24 bits (6 + 2 + 2 + 8 + 6). Skipping 30 more puts the next read at
    // bits 54 and 55.
    read(u, at, 24 + 4 + 2);
    out.mspa = read(u, at, 2);
    return out;
}

using UsPrivacyTest = sdktest::ConsentFixture;

TEST_F(UsPrivacyTest, AUsPlayerIsAskedOnceAndTheOptOutIsStoredInBothUsFormats) {
    ChoiceCmp::SetProfile(usProfile(ConsentAnswer::None, true));
    std::vector<std::string> ccpa;
    // Added before StartChoice, so an event sent at launch would be caught too. The later check
    // for exactly one entry shows that the default 1YNN is stored without being reported as an
    // answer.
    ChoiceCmp::Events().didReceiveCCPAConsent.add([&](const std::string& us) { ccpa.push_back(us); });
    ChoiceCmp::StartChoice(kCode, false);
    engine().runFor(1);
    // Before an answer: notice given, not opted out.
    EXPECT_EQ(Preferences::getString(kUsPrivacyKey), "1YNN");
    EXPECT_EQ(Preferences::getString(kGppStringKey), EncodeUsNatGpp(false));
    EXPECT_EQ(Preferences::getString(kGppSidKey), "7");
    ASSERT_TRUE(ChoiceCmp::IsFormShown()) << "the US form is offered at the first launch";
    EXPECT_TRUE(ChoiceCmp::IsUsPrivacyForm());
    EXPECT_EQ(ui::readText(kForm + "RejectAllButton"), "Do not sell or share my personal information");
    EXPECT_FALSE(ui::find("ConsentForm/Manage")) << "no EU manage view";

    ASSERT_TRUE(ui::press(kForm + "RejectAllButton"));
    engine().runFor(0.2);
    EXPECT_FALSE(ChoiceCmp::IsFormShown());
    EXPECT_EQ(ccpa, std::vector<std::string>{"1YYN"});
    EXPECT_EQ(Preferences::getString(kUsPrivacyKey), "1YYN");
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(Preferences::getInt(kGdprAppliesKey, -1), 0);
    EXPECT_EQ(Preferences::getString(kGppStringKey), EncodeUsNatGpp(true));
    EXPECT_FALSE(Preferences::isDirty()) << "saved at once";

    // The next launch keeps the answer and shows no form; the Privacy button reopens the US form.
    relaunch();
    // The profile again holds no answer, so the 1YYN below can only come from the preferences that
    // relaunch read back from disk.
    ChoiceCmp::SetProfile(usProfile(ConsentAnswer::None, true));
    ChoiceCmp::StartChoice(kCode, false);
    engine().runFor(1);
    EXPECT_FALSE(ChoiceCmp::IsFormShown());
    EXPECT_EQ(Preferences::getString(kUsPrivacyKey), "1YYN");
    ChoiceCmp::ForceDisplayUI();
    engine().runFor(0.1);
    ASSERT_TRUE(ChoiceCmp::IsFormShown());
    EXPECT_EQ(ui::readText(kForm + "CurrentChoice"), "Your choice: do not sell or share my personal information.");
    ASSERT_TRUE(ui::press(kForm + "AcceptAllButton"));
    engine().runFor(0.2);
    EXPECT_EQ(Preferences::getString(kUsPrivacyKey), "1YNN");
    EXPECT_EQ(Preferences::getString(kGppStringKey), EncodeUsNatGpp(false));
}

TEST_F(UsPrivacyTest, HeadlessAnswersAndLeavingTheUsFollowTheRegion) {
    struct Case {
        ConsentAnswer answer;
        const char* usPrivacy;
    } cases[] = {{ConsentAnswer::AcceptAll, "1YNN"}, {ConsentAnswer::RejectAll, "1YYN"}};
    for (const Case& c : cases) {
        relaunch();
        // Removes the answer stored by the previous case, so each string comes from this case's
        // profile.
        Preferences::deleteAll();
        ChoiceCmp::SetProfile(usProfile(c.answer));
        ChoiceCmp::StartChoice(kCode, false);
        engine().runFor(2);
        EXPECT_EQ(Preferences::getString(kUsPrivacyKey), c.usPrivacy);
    }
    // The same device outside the US: the US law no longer applies.
    relaunch();
    // Nothing is deleted this time: the strings of the RejectAll case are still stored, so the
    // checks below show that StartChoice overwrites the one and removes the other two.
    ConsentProfile outside = usProfile(ConsentAnswer::AcceptAll);
    outside.InUsPrivacyArea = false;
    ChoiceCmp::SetProfile(outside);
    ChoiceCmp::StartChoice(kCode, false);
    engine().runFor(2);
    EXPECT_EQ(Preferences::getString(kUsPrivacyKey), "1---");
    EXPECT_FALSE(Preferences::hasKey(kGppStringKey));
    EXPECT_FALSE(Preferences::hasKey(kGppSidKey));
}

TEST(GppString, TheUsNationalSectionSaysWhatWasChosen) {
    // The published example with all three opt-outs has this header.
    EXPECT_EQ(EncodeUsNatGpp(true).substr(0, 7), "DBABLA~");
    for (bool optedOut : {false, true}) {
        SCOPED_TRACE(optedOut);
        const UsNat d = decodeUsNat(EncodeUsNatGpp(optedOut));
        EXPECT_EQ(d.sectionIds, std::vector<int>{7});
        EXPECT_EQ(d.version, 1);
        EXPECT_EQ(d.saleOptOutNotice, 1);
        // In these fields 1 means opted out and 2 means not opted out; the notice and mspa values
        // stay the same either way.
        const int expected = optedOut ? 1 : 2;
        EXPECT_EQ(d.saleOptOut, expected);
        EXPECT_EQ(d.sharingOptOut, expected);
        EXPECT_EQ(d.targetedOptOut, expected);
        EXPECT_EQ(d.mspa, 2);
    }
}

// The IAB's reference decoder, installed by scripts/setup.sh into
// tools/iab-decoders and handed over in NODE_PATH.
TEST(GppString, TheIabDecoderReadsTheOptOut) {
    // A non-zero status covers both a missing node and a module that doesn't resolve, so either
    // one skips the test.
    if (std::system("node -e \"require('@iabgpp/cmpapi')\" >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "node or @iabgpp/cmpapi is not installed (scripts/setup.sh installs it into tools/iab-decoders)";
    for (bool optedOut : {false, true}) {
        const std::string gpp = EncodeUsNatGpp(optedOut);
        // The process id keeps test processes running at the same time from overwriting each
        // other's files.
        const std::string base = "/tmp/spintops-gpp-check-" + std::to_string(::getpid());
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the script before node opens it.
        std::ofstream(base + ".js") << "const {GppModel} = require('@iabgpp/cmpapi');\n"
                                    << "const m = new GppModel('" << gpp << "');\n"
                                    << "const f = n => m.getFieldValue('usnat', n);\n"
                                    << "process.stdout.write([m.getSectionIds().join('_'), f('SaleOptOut'),\n"
                                    << "  f('SharingOptOut'), f('TargetedAdvertisingOptOut'), f('SaleOptOutNotice')]"
                                    << ".join('|'));\n";
        ASSERT_EQ(std::system(("node " + base + ".js > " + base + ".out").c_str()), 0) << gpp;
        std::string got;
        std::getline(std::ifstream(base + ".out"), got);
        std::remove((base + ".js").c_str());
        std::remove((base + ".out").c_str());
        // The order is section id, sale, sharing and targeted advertising opt-out, then the sale
        // notice, which is 1 in both cases.
        EXPECT_EQ(got, optedOut ? "7|1|1|1|1" : "7|2|2|2|1") << gpp;
    }
}

} // namespace
} // namespace sdk::consent
