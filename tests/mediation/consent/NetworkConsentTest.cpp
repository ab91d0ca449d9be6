/*
 * Checks how stored consent answers decide what an ad network may do, and that a changed answer
 * reaches networks already running. The table test writes the preference keys itself and reads
 * them back through NetworkConsent::Read, with no facade involved. The fixture test goes the long
 * way: it starts the facade under a US profile, presses the form's reject button and follows the
 * answer through preferences into AdMob and IronSource. The two tests share the privacy key and
 * its strings, so a changed format touches both.
 */
#include "mediation/consent/NetworkConsent.h"

#include "mediation/adapters/AW_AdMob.h"
#include "mediation/core/AdwickFixture.h"
#include "sdk/ironsource/IronSourceSim.h"

#include "engine/platform/Preferences.h"
#include "engine/ui/UiPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace mediationtest {
namespace {

using engine::Preferences;
using mediation::NetworkConsent;

// AdMob's consent line in the second test reports this same vendor number, while IronSource's line
// reports vendor 1.
constexpr int kVendor = 755;

// The keys as the consent platform writes them.
void storeKeys(const char* region, const std::string& purposes, bool vendor, const char* usPrivacy = "1---") {
    // Cases run one after another on the same preferences, so without this wipe a "us" row would
    // inherit the purpose and vendor strings of the "eu" row before it.
    Preferences::deleteAll();
    if (std::string(region) == "none") return;
    Preferences::setInt("IABTCF_gdprApplies", std::string(region) == "eu" ? 1 : 0);
    // "eu", or "answered": the form's answer given outside the GDPR area.
    if (std::string(region) == "eu" || std::string(region) == "answered") {
        Preferences::setString("IABTCF_TCString", "CQ-test");
        Preferences::setString("IABTCF_PurposeConsents", purposes);
        std::string vendors(kVendor, '0');
        // Vendor numbers start at 1 and string positions at 0, so vendor 755 is the character at
        // index 754, the last of the 755.
        vendors[kVendor - 1] = vendor ? '1' : '0';
        Preferences::setString("IABTCF_VendorConsents", vendors);
    }
    Preferences::setString("IABUSPrivacy_String", usPrivacy);
}

TEST(NetworkConsent, PurposesVendorAndRegionDecideWhatANetworkMayDo) {
    // Where a form answer exists, purpose 1 alone decides storeNothing: the refused-vendor row
    // loses personalised ads but may still store. The child flag works the same way, taking away
    // personalisation and leaving storage.
    struct Case {
        const char* region;
        std::string purposes;
        bool vendor;
        const char* usPrivacy;
        bool child;
        bool personalised, storeNothing;
    } cases[] = {
        {"eu", "11111111111", true, "1---", false, true, false},
        {"eu", "11110000000", true, "1---", false, true, false},   // exactly 1, 3 and 4 (and 2)
        {"eu", "11111111111", false, "1---", false, false, false}, // the vendor refused
        {"eu", "10111111111", true, "1---", false, true, false},   // purpose 2 is not needed
        {"eu", "11011111111", true, "1---", false, false, false},  // purpose 3 refused
        {"eu", "11101111111", true, "1---", false, false, false},  // purpose 4 refused
        {"eu", "01111111111", true, "1---", false, false, true},   // purpose 1 refused: store nothing
        {"eu", "00000000000", false, "1---", false, false, true},  // reject all
        {"eu", "11111111111", true, "1---", true, false, false},   // child-directed
        {"us", "", false, "1YNN", false, true, false},
        {"us", "", false, "1YYN", false, false, false},            // opted out of sale and sharing
        {"us", "", false, "1YNN", true, false, false},
        {"elsewhere", "", false, "1---", false, true, false},
        {"answered", "00000000000", false, "1---", false, false, true},  // reject all outside the area
        {"answered", "11111111111", true, "1---", false, true, false},
        {"none", "", false, "", false, false, true},               // nothing answered yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.region) + " " + c.purposes + " vendor " + (c.vendor ? "1" : "0") + " " + c.usPrivacy);
        storeKeys(c.region, c.purposes, c.vendor, c.usPrivacy);
        const NetworkConsent got = NetworkConsent::Read(kVendor, c.child);
        EXPECT_EQ(got.personalised, c.personalised);
        EXPECT_EQ(got.storeNothing, c.storeNothing);
    }
    // Purposes 3 and 4 are granted here, yet the text says 0: the three are reported as one joint
    // answer, which a single refusal turns to 0.
    storeKeys("eu", "01111111111", false);
    EXPECT_EQ(NetworkConsent::Read(kVendor, false).Basis(), "gdpr=1, purposes 1/3/4=0, vendor 755=0, US opt-out=0");
}

class ConsentChangeTest : public AdwickFixture {};

// A US player opts out after the networks have started: both hear it at once.
TEST_F(ConsentChangeTest, EveryChangeReachesEveryStartedNetworkAtOnce) {
    sdk::consent::ConsentProfile us = sdk::consent::ChoiceCmp::Profile();
    us.InConsentArea = false;
    us.InUsPrivacyArea = true;
    us.Interactive = true;
    sdk::consent::ChoiceCmp::SetProfile(us);
    startAndSettle();
    ASSERT_TRUE(facade->AdMob()->IsInterstitialAvailable());
    // Start-up has already loaded an interstitial, so the check after the opt-out compares against
    // this count instead of a fixed number.
    const int interstitialLoads = sim().recorder().count("admob", "interstitial.load");
    ASSERT_TRUE(facade->AdMob());
    ASSERT_TRUE(facade->IronSource());
    auto& iron = sdk::ironsource::IronSourceSim::get();
    EXPECT_EQ(iron.consent, true);
    EXPECT_TRUE(facade->AdMob()->ConsentRequest().Extras.empty());

    ASSERT_TRUE(engine::ui::press("ConsentForm/Consent/Panel/RejectAllButton"));
    // 0.1 s is enough for both sends and for the new request to go out, but the new interstitial's
    // arrival is checked after the 3 s run below.
    run(0.1);
    EXPECT_EQ(Preferences::getString("IABUSPrivacy_String"), "1YYN");
    EXPECT_EQ(iron.consent, false);
    EXPECT_EQ(iron.metaData.at("do_not_sell"), "true");
    EXPECT_FALSE(iron.personalised());
    EXPECT_EQ(facade->AdMob()->ConsentRequest().Extras.at("npa"), "1");
    EXPECT_EQ(count("Consent changed: sending it to every started network."), 1);
    EXPECT_EQ(count("IronSource: consent sent: consent=false, do_not_sell=true, is_deviceid_optout=false "
                    "(gdpr=0, purposes 1/3/4=0, vendor 1=0, US opt-out=1)"),
              1);
    EXPECT_EQ(count("AdMob: consent sent: npa=1, ltd=0 (gdpr=0, purposes 1/3/4=0, vendor 755=0, US opt-out=1)"), 1);

    // The interstitial loaded personalised before the opt-out is let go and
    // asked for again, non-personalised, as every later AdMob load is.
    EXPECT_EQ(count("AdMob: loaded ads served personalised were let go; the new answer does not allow them."), 1);
    EXPECT_EQ(sim().recorder().count("admob", "interstitial.load"), interstitialLoads + 1);
    EXPECT_NE(sim().recorder().last("admob", "interstitial.load").args.find("non-personalised, npa=1"),
              std::string::npos);
    run(3);
    EXPECT_TRUE(facade->AdMob()->IsInterstitialAvailable());
}

} // namespace
} // namespace mediationtest
