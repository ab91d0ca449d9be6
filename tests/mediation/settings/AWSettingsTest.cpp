/*
 * Checks how the process-wide AWSettings object gets its values from the shipped resource, from
 * server records and from setters, and what its static getters then return. The fixture puts in a
 * default-built object before each test and removes it afterwards, so a test that wants the
 * shipped resource has to drop that object first. Server data is put together with ids, config and
 * record, passed to SetMediationDataFromServer and read back through getters, public fields and
 * the analytics settings. A test for another platform sets it before passing the records, because
 * the platform decides which of them feed the getters.
 */
#include "mediation/settings/AWSettings.h"

#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "sdk/analytics/AnalyticsSettings.h"
#include "support/ProcessStateGuard.h"
#include "shared/SharedUtils.h"
#include "shared/ShellSettings.h"

#include <gtest/gtest.h>

#include <map>

namespace mediation {
namespace {

using shared::AdConfig;
using shared::AdIds;
using shared::ConfigData;
using shared::Networks;
using shared::PlacementNames;
using shared::Platforms;
using sdk::analytics::AnalyticsSettings;

// Gives each test default settings instead of the shipped ones, and analytics settings that carry
// nothing over from the test before.
class AWSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // With an object in place, Instance() has no reason to load the resource, so tests start
        // from construction defaults.
        AWSettings::SetInstance(std::make_unique<AWSettings>());
        AnalyticsSettings::Reset();
        shared::SharedUtils::EnableLogs = true;
    }
    void TearDown() override {
        // Drops the test's object, so the next Instance() call without a replacement loads from
        // the resource again.
        AWSettings::SetInstance(nullptr);
        AnalyticsSettings::Reset();
    }
    static AWSettings& settings() { return AWSettings::Instance(); }

    // As a member it is built before SetUp and destroyed after TearDown, so it spans both.
    testsupport::ProcessStateGuard guard;
};

// Derives the remaining ids from the three arguments, so a value found later shows which record it
// came from: the app id google-app gives " banner-google-app" and the game key google-ga gives
// "secret-google-ga".
AdIds ids(std::string isKey, std::string admobApp, std::string gameKey) {
    AdIds out;
    out.ISKey = std::move(isKey);
    out.AdmobAppId = std::move(admobApp);
    // Reads the stored copy because the parameter has been moved from. The leading space is there
    // to show later that unit ids aren't trimmed.
    out.AdmobBannerId = " banner-" + *out.AdmobAppId;
    out.AdmobRewardedid = "rewarded-" + *out.AdmobAppId;
    out.GAGameKey = std::move(gameKey);
    out.GASecretKey = "secret-" + *out.GAGameKey;
    return out;
}

// Takes the values in the form the server sends: the priority as JSON text and the sizes and
// positions as plain numbers.
ConfigData config(std::string priority, float timer, int bannerSize, int bannerPosition, int mrec) {
    ConfigData data;
    data.NetworkPriority = std::move(priority);
    data.AdTimer = timer;
    data.BannerSize = bannerSize;
    data.BannerPosition = bannerPosition;
    data.MRECPosition = mrec;
    return data;
}

// Passing nullopt for either part makes a record without it, which tests use to show what an
// absent part leaves alone.
AdConfig record(std::string platform, std::optional<ConfigData> data, std::optional<AdIds> adIds) {
    AdConfig out;
    out.Platform = std::move(platform);
    out.ConfigData = std::move(data);
    out.AdIds = std::move(adIds);
    return out;
}

TEST_F(AWSettingsTest, ShippedResourceLoadsOnceWithThisGamesValues) {
    // Removes the fixture's defaults so that the next Instance() call reads the shipped resource.
    AWSettings::SetInstance(nullptr);
    engine::LogCapture capture;
    AWSettings& s = AWSettings::Instance();
    // The same address twice means the second call reuses the loaded object.
    EXPECT_EQ(&s, &AWSettings::Instance());
    EXPECT_EQ(capture.count(engine::LogSeverity::Error), 0);
    EXPECT_EQ(capture.count(engine::LogSeverity::Warning), 0);

    EXPECT_EQ(s.Platform, Platforms::Google);
    EXPECT_TRUE(AWSettings::GetMediationKey().has_value());
    ASSERT_TRUE(AWSettings::GetAdmobAppId());
    EXPECT_FALSE(AWSettings::GetAdmobAppId()->empty());
    ASSERT_NE(AWSettings::GetAdmobAdUnits(), nullptr);
    EXPECT_FALSE(AWSettings::GetAdmobAdUnits()->InterstitialId.empty());
    const auto keys = AWSettings::GetGameAnalyticsIDs();
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->GameKey.size(), 32u);
    EXPECT_EQ(keys->SecretKey.size(), 40u);
    EXPECT_EQ(AWSettings::GetNetworkPriority(), (std::vector<Networks>{Networks::ADMOB, Networks::MEDIATION}));
    // The index counts from zero, so mediation in second place behind AdMob gives 1.
    EXPECT_EQ(AWSettings::GetMediationNetworkPriorityIndex(), 1);
}

TEST_F(AWSettingsTest, MissingResourceGivesConstructionDefaultsAndOneErrorLine) {
    // The root is shared by the process, so it is kept here and put back before the expectations
    // run.
    const std::string root = engine::Resources::root();
    engine::Resources::setRoot("/nonexistent/resources");
    // Comes after the root has changed, so the following load looks in the folder that doesn't
    // exist.
    AWSettings::SetInstance(nullptr);
    engine::LogCapture capture;
    AWSettings& s = AWSettings::Instance();
    // These two reads are made for their side effect: if the failed load were tried again on each
    // access, the error count below would exceed one.
    AWSettings::GetAdTimer();
    AWSettings::GetPlatform();
    engine::Resources::setRoot(root);

    EXPECT_TRUE(capture.has(engine::LogSeverity::Error,
                            "<b><color=#65BF89FF>Adwick:</color></b> AWSettings asset file does not exist. Please "
                            "setup AWSettings properly !"));
    EXPECT_EQ(capture.count(engine::LogSeverity::Error), 1) << "the defaults stand in; the error is not repeated";
    EXPECT_EQ(s.Platform, Platforms::Google);
    EXPECT_EQ(s.Brand, shared::Brands::Aldova);
    EXPECT_FLOAT_EQ(s.AdDelay, 0.5f);
    EXPECT_FLOAT_EQ(s.TimerValue, 5.0f);
    EXPECT_EQ(s.BannerSize, BannerSizes::SMART);
    EXPECT_EQ(s.BannerPosition, BannerPositions::TOP);
    EXPECT_EQ(s.MRECPosition, MRECPositions::BOTTOMLEFT);
    EXPECT_TRUE(s.NetworkPriority.empty());
    // Joined with ||, so a single value that is set fails the check.
    EXPECT_FALSE(s.MEDKEY_Google || s.AdmobIDs_Google || s.GameAnalyticsIDs_Google || s.Google_IDs);
    EXPECT_FALSE(s.Logs || s.Validation || s.TestMode || s.TestSuite || s.ChildDirected || s.enablePlugin);
    EXPECT_EQ(AWSettings::GetAdmobAdUnits(), nullptr);
}

TEST_F(AWSettingsTest, AResourceThatIsNotASettingsObjectCountsAsMissing) {
    // This is valid JSON, but an array rather than an object, so it is turned down just like text
    // that doesn't parse.
    EXPECT_EQ(AWSettings::FromJson("[1, 2]"), nullptr);
    EXPECT_EQ(AWSettings::FromJson("not json"), nullptr);
    // Enum fields are read from their names, and fields left out must not be cleared, as the last
    // check shows with AdDelay.
    const auto read = AWSettings::FromJson(R"({"Platform": "Apple", "TimerValue": 7, "MRECPosition": "CENTER"})");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Platform, Platforms::Apple);
    EXPECT_FLOAT_EQ(read->TimerValue, 7.0f);
    EXPECT_EQ(read->MRECPosition, MRECPositions::CENTER);
    EXPECT_FLOAT_EQ(read->AdDelay, 0.5f) << "absent fields keep their defaults";
}

// An Amazon build mixes two records. The mediation key, app id and unit ids come from the Google
// one, while priority, timer, banner and rectangle settings and the analytics entry come from the
// Amazon one.
TEST_F(AWSettingsTest, AmazonTakesGoogleKeysButItsOwnValuesAndAnalyticsEntry) {
    settings().Platform = Platforms::Amazon;
    // Values differ between the records, so a getter reading the wrong one shows up. The Amazon
    // row should give priority [1,0] as mediation then AdMob, timer 22, size 3 as BANNER, position
    // 2 as BOTTOM and rectangle 6 as CENTER.
    AWSettings::SetMediationDataFromServer({
        record("Google", config("[0]", 11, 1, 2, 0), ids("google-is", "google-app", "google-ga")),
        record("Amazon", config("[1,0]", 22, 3, 2, 6), ids("amazon-is", "amazon-app", "amazon-ga")),
        record("Apple", config("[0,1]", 33, 2, 1, 3), ids("apple-is", "apple-app", "apple-ga")),
    });

    EXPECT_EQ(AWSettings::GetMediationKey(), "google-is");
    EXPECT_EQ(AWSettings::GetAdmobAppId(), "google-app");
    ASSERT_NE(AWSettings::GetAdmobAdUnits(), nullptr);
    EXPECT_EQ(AWSettings::GetAdmobAdUnits()->BannerId, " banner-google-app") << "unit ids are not trimmed";
    EXPECT_EQ(settings().MEDKEY_Amazon, "amazon-is") << "kept, though no operation reads it";
    EXPECT_EQ(AWSettings::GetNetworkPriority(), (std::vector<Networks>{Networks::MEDIATION, Networks::ADMOB}));
    EXPECT_FLOAT_EQ(AWSettings::GetAdTimer(), 22);
    EXPECT_EQ(AWSettings::GetBannerSizeValue(), BannerSizes::BANNER);
    EXPECT_EQ(AWSettings::GetBannerPosition(), BannerPositions::BOTTOM);
    EXPECT_EQ(AWSettings::GetMRECPosition(), MRECPositions::CENTER);
    EXPECT_EQ(AWSettings::GetGameAnalyticsIDs()->GameKey, "amazon-ga");
    // The analytics entries are ordered Google, Apple, Amazon whatever the order of the records,
    // in which Amazon came second here.
    EXPECT_EQ(AWSettings::GetGameAnalyticsPlatformIndex(), 2);

    const AnalyticsSettings& sdk = AnalyticsSettings::Get();
    ASSERT_EQ(sdk.Platforms.size(), 3u);
    EXPECT_EQ(sdk.Platforms[0].Platform, sdk::analytics::RuntimePlatform::Android);
    EXPECT_EQ(sdk.Platforms[1].Platform, sdk::analytics::RuntimePlatform::IPhonePlayer);
    // Amazon has an entry of its own but the same runtime platform as Google, so the two can be
    // told apart by index and not by platform.
    EXPECT_EQ(sdk.Platforms[2].Platform, sdk::analytics::RuntimePlatform::Android);
    EXPECT_EQ(sdk.Platforms[0].GameKey, "google-ga");
    EXPECT_EQ(sdk.Platforms[1].GameKey, "apple-ga");
    EXPECT_EQ(sdk.Platforms[2].GameKey, "amazon-ga");
    EXPECT_EQ(sdk.Platforms[2].SecretKey, "secret-amazon-ga");
    EXPECT_TRUE(sdk.UseApplicationBuild);
}

// An empty string and an absent key are different inputs. Empty overwrites the shipped key for
// Google but not for Amazon or Apple; absent leaves it alone even for Google.
TEST_F(AWSettingsTest, EmptyServerKeyReplacesTheShippedKeyOnlyForGoogle) {
    settings().MEDKEY_Google = "shipped-google";
    settings().MEDKEY_Amazon = "shipped-amazon";
    settings().MEDKEY_Apple = "shipped-apple";
    AdIds empty;
    // Sets the optional to an empty string, so the key is present but blank.
    empty.ISKey = "";
    AWSettings::SetMediationDataFromServer(
        {record("Google", std::nullopt, empty), record("Amazon", std::nullopt, empty), record("Apple", std::nullopt, empty)});
    EXPECT_EQ(settings().MEDKEY_Google, "");
    EXPECT_EQ(settings().MEDKEY_Amazon, "shipped-amazon");
    EXPECT_EQ(settings().MEDKEY_Apple, "shipped-apple");

    AdIds absent; // no ISKey at all keeps even the Google key
    settings().MEDKEY_Google = "shipped-google";
    AWSettings::SetMediationDataFromServer({record("Google", std::nullopt, absent)});
    EXPECT_EQ(settings().MEDKEY_Google, "shipped-google");
}

// Outer spaces, tabs and line breaks are removed from the mediation key, the app id and the
// analytics key, while unit ids are kept exactly as sent.
TEST_F(AWSettingsTest, KeysAndAppIdAreTrimmedAndAnAbsentAnalyticsKeyReadsEmpty) {
    AdIds in = ids("  is-key \t", " app-id\n", " game-key ");
    // The secret is taken away but the game key stays, so the pair must still be made, with an
    // empty secret.
    in.GASecretKey.reset();
    in.AdmobInterstitialid = " inter ";
    AWSettings::SetMediationDataFromServer({record("Google", std::nullopt, in)});
    EXPECT_EQ(settings().MEDKEY_Google, "is-key");
    EXPECT_EQ(AWSettings::GetAdmobAppId(), "app-id");
    EXPECT_EQ(AWSettings::GetAdmobAdUnits()->InterstitialId, " inter ");
    EXPECT_EQ(AWSettings::GetAdmobAdUnits()->AppOpenId, "") << "an absent unit id is empty";
    ASSERT_TRUE(settings().GameAnalyticsIDs_Google);
    EXPECT_EQ(settings().GameAnalyticsIDs_Google->GameKey, "game-key");
    EXPECT_EQ(settings().GameAnalyticsIDs_Google->SecretKey, "");
}

// The enum values lie one above the server's numbers: 0 gives TOP, 6 gives CENTER and 7 gives 8.
TEST_F(AWSettingsTest, ServerRectanglePositionsCountFromZero) {
    const std::map<int, int> cases = {{0, int(MRECPositions::TOP)}, {6, int(MRECPositions::CENTER)}, {7, 8}};
    for (const auto& [server, expected] : cases) {
        AWSettings::SetMediationDataFromServer({record("Google", config("[0]", 5, 4, 1, server), std::nullopt)});
        // Compared as integers so that the expected value can be a bare number.
        EXPECT_EQ(int(AWSettings::GetMRECPosition()), expected) << "server value " << server;
    }
}

// Platform text is matched with its case, so the middle record is ignored and its 99 never becomes
// the timer. Of the two exact matches the later one supplies the key, the timer and the priority.
TEST_F(AWSettingsTest, TheLaterOfTwoRecordsForOnePlatformWins) {
    AWSettings::SetMediationDataFromServer({
        record("Google", config("[0]", 10, 1, 1, 0), ids("first", "first-app", "g1")),
        record("google", config("[1]", 99, 1, 1, 0), ids("lower", "lower-app", "g9")),
        record("Google", config("[1,1,0]", 20, 1, 1, 0), ids("second", "second-app", "g2")),
    });
    EXPECT_EQ(AWSettings::GetMediationKey(), "second");
    EXPECT_FLOAT_EQ(AWSettings::GetAdTimer(), 20);
    // Here 1 stands for mediation and 0 for AdMob, so [1,1,0] gives three entries, and the repeat
    // isn't merged.
    EXPECT_EQ(AWSettings::GetNetworkPriority(),
              (std::vector<Networks>{Networks::MEDIATION, Networks::MEDIATION, Networks::ADMOB}))
        << "repeats stay; texts differing in case are skipped";
}

// A list with no record for a known store still clears the stored configs, but the priority and
// the timer keep their shipped values, and the keys are taken from the shipped id set.
TEST_F(AWSettingsTest, AListNamingOnlyUdpKeepsShippedValuesAndDerivesFromShippedIds) {
    settings().Google_IDs = ids("shipped-is", "shipped-app", "shipped-ga");
    settings().NetworkPriority = {Networks::ADMOB};
    settings().TimerValue = 8;
    // Put in so that the test can see the old config being replaced rather than merely being
    // absent from the start.
    settings().config_Google = record("Google", config("[1]", 3, 1, 1, 0), std::nullopt);
    AWSettings::SetMediationDataFromServer({record("UDP", config("[1]", 3, 1, 1, 0), ids("udp", "udp", "udp"))});
    EXPECT_FALSE(settings().config_Google.ConfigData) << "replaced by an empty record";
    EXPECT_EQ(settings().config_Google.Platform, "");
    EXPECT_FALSE(settings().config_Apple.ConfigData || settings().config_Amazon.ConfigData);
    EXPECT_EQ(AWSettings::GetNetworkPriority(), std::vector<Networks>{Networks::ADMOB});
    EXPECT_FLOAT_EQ(AWSettings::GetAdTimer(), 8);
    // MEDKEY_Google was never set here, so this value can only have been derived from Google_IDs.
    EXPECT_EQ(AWSettings::GetMediationKey(), "shipped-is");
    EXPECT_EQ(AnalyticsSettings::Get().Platforms[0].GameKey, "shipped-ga");
}

// With the platform set to UDP the getters give no key, app id or units although the Google fields
// are filled, and the timer stays at 4 instead of taking 9 from the Google record.
TEST_F(AWSettingsTest, UdpBuildsDeriveNothing) {
    settings().Platform = Platforms::UDP;
    settings().MEDKEY_Google = "key";
    settings().AdmobIDs_Google = AWSettings::AdMobIDs("app");
    settings().TimerValue = 4;
    AWSettings::SetMediationDataFromServer({record("Google", config("[1]", 9, 1, 1, 0), std::nullopt)});
    EXPECT_FALSE(AWSettings::GetMediationKey());
    EXPECT_FALSE(AWSettings::GetAdmobAppId());
    EXPECT_EQ(AWSettings::GetAdmobAdUnits(), nullptr);
    EXPECT_FLOAT_EQ(AWSettings::GetAdTimer(), 4);
    // No analytics entry belongs to this platform, and -1 says so; a caller has to check for it
    // before using the result as an index.
    EXPECT_EQ(AWSettings::GetGameAnalyticsPlatformIndex(), -1);
}

// Covers empty text, a list without brackets, an object, a cut-off array and null. None of them
// may change the list, which differs from an empty array: that one parses and does clear it.
TEST_F(AWSettingsTest, PriorityTextThatIsNotAnArrayKeepsThePreviousList) {
    settings().NetworkPriority = {Networks::MEDIATION, Networks::ADMOB};
    for (const char* text : {"", "1,0", "{\"a\":1}", "[1,", "null"}) {
        SCOPED_TRACE(text);
        // A new capture for each text makes the count of one warning apply to that text alone.
        engine::LogCapture capture;
        AWSettings::SetMediationDataFromServer({record("Google", config(text, 5, 4, 1, 4), std::nullopt)});
        EXPECT_EQ(AWSettings::GetNetworkPriority(), (std::vector<Networks>{Networks::MEDIATION, Networks::ADMOB}));
        EXPECT_EQ(capture.count(engine::LogSeverity::Warning), 1);
        EXPECT_TRUE(capture.contains("keeping the previous priority list"));
    }
    // Names and numbers may be mixed in one array, so this gives AUTO followed by AdMob.
    AWSettings::SetMediationDataFromServer({record("Google", config(R"(["AUTO", 0])", 5, 4, 1, 4), std::nullopt)});
    EXPECT_EQ(AWSettings::GetNetworkPriority(), (std::vector<Networks>{Networks::AUTO, Networks::ADMOB}));
    AWSettings::SetMediationDataFromServer({record("Google", config("[]", 5, 4, 1, 4), std::nullopt)});
    EXPECT_TRUE(AWSettings::GetNetworkPriority().empty()) << "an empty array is a valid, empty list";
}

// Zero has two meanings: mediation is first, or it isn't in the list. A caller that must tell them
// apart has to look at the list as well. With repeats the first position counts, so AdMob,
// mediation, mediation gives 1.
TEST_F(AWSettingsTest, MediationIndexIsTheFirstMediationEntryOrZero) {
    const std::vector<std::pair<std::vector<Networks>, int>> cases = {
        {{}, 0},
        {{Networks::ADMOB, Networks::AUTO}, 0},
        {{Networks::MEDIATION}, 0},
        {{Networks::ADMOB, Networks::MEDIATION, Networks::MEDIATION}, 1},
    };
    for (const auto& [list, index] : cases) {
        settings().NetworkPriority = list;
        EXPECT_EQ(AWSettings::GetMediationNetworkPriorityIndex(), index);
    }
    // Comparing addresses shows that the getter returns a reference to the field and not a copy,
    // so later changes to the field are seen through it.
    EXPECT_EQ(&AWSettings::GetNetworkPriority(), &settings().NetworkPriority) << "the list itself";
}

// Answers placement lookups from its rows; the first row with the name wins, and an unknown name
// gives nullopt. Advertisements are off by default, the opposite of the answer given when no shell
// is registered.
class FakeShell final : public shared::ShellSettings {
public:
    bool ads = false;
    std::vector<shared::AdPlacements> rows;
    bool IsAdvertisementsEnabled() const override { return ads; }
    std::optional<shared::AdPlacements> GetPlacementByName(PlacementNames name) const override {
        for (const auto& row : rows)
            if (row.PlacementName == name) return row;
        return std::nullopt;
    }
};

TEST_F(AWSettingsTest, PlacementsAndTheAdSwitchComeFromTheShell) {
    // Has to run before the shell is registered, since it checks the default answer.
    EXPECT_TRUE(AWSettings::IsAdvertisementsEnabled()) << "without a shell";
    FakeShell shell;
    shell.rows = {{false, PlacementNames::Banner, Networks::ADMOB}, {true, PlacementNames::AppOpen, Networks::ADMOB}};
    // Registered by address while living on the stack, so it must be unregistered before the test
    // ends.
    shared::ShellSettings::Register(&shell);
    engine::LogCapture capture;
    EXPECT_FALSE(AWSettings::IsAdvertisementsEnabled());
    EXPECT_FALSE(AWSettings::IsPlacementEnabled(PlacementNames::Banner));
    EXPECT_TRUE(AWSettings::IsPlacementEnabled(PlacementNames::AppOpen));
    // A placement that has a row is answered without logging, whether it is enabled or not.
    EXPECT_EQ(capture.entries().size(), 0u);
    // There is no row for this placement, and it then counts as enabled. The call is made twice to
    // show that the message is repeated and not limited to once.
    EXPECT_TRUE(AWSettings::IsPlacementEnabled(PlacementNames::MediumRectangle));
    EXPECT_TRUE(AWSettings::IsPlacementEnabled(PlacementNames::MediumRectangle));
    shared::ShellSettings::Unregister(&shell);
    int lines = 0;
    // Counts exact matches of both severity and text, so an entry with other wording or another
    // level adds nothing.
    for (const auto& e : capture.entries())
        lines += e.severity == engine::LogSeverity::Info &&
                 e.text == "Playframe: Placement not defined for MediumRectangle in PFMSettings !";
    EXPECT_EQ(lines, 2) << "one Info line per call";
}

TEST_F(AWSettingsTest, SettersAndPlatformBoundTimer) {
    // The second argument names the platform the timer is meant for. The build is still Google
    // here, so the default of 5 stays until the same value is sent for Google.
    AWSettings::SetAdTimer(10, Platforms::Apple);
    EXPECT_FLOAT_EQ(AWSettings::GetAdTimer(), 5) << "a Google build ignores Apple's timer";
    AWSettings::SetAdTimer(10, Platforms::Google);
    EXPECT_FLOAT_EQ(AWSettings::GetAdTimer(), 10);

    AWSettings::SetPlatform(Platforms::UDP);
    AWSettings::SetBrand(shared::Brands::Kelmont);
    AWSettings::SetLogs(true);
    AWSettings::SetTestMode(true);
    AWSettings::SetValidation(true);
    EXPECT_EQ(AWSettings::GetPlatform(), Platforms::UDP);
    EXPECT_EQ(AWSettings::GetBrand(), shared::Brands::Kelmont);
    EXPECT_TRUE(AWSettings::GetLogs() && AWSettings::GetTestMode() && AWSettings::GetValidation());
}

// The stage sets logs, validation and test mode together: testing turns them on and production
// turns them off. Any other text leaves them as they were, and case matters, so Testing with a
// capital changes nothing.
TEST_F(AWSettingsTest, BuildStageSetsTheThreeSwitchesOnlyForItsTwoNames) {
    struct Case {
        const char* stage;
        bool before, after;
    };
    for (const Case& c : {Case{"testing", false, true}, Case{"production", true, false}, Case{"Testing", false, false},
                          Case{"staging", true, true}}) {
        SCOPED_TRACE(c.stage);
        // For the two known names the starting value is the opposite of the expected result, so a
        // call that did nothing would fail.
        settings().Logs = settings().Validation = settings().TestMode = c.before;
        AWSettings::SetBuildTimeParameters("sig", shared::Brands::Hestin, Platforms::Apple, c.stage);
        // Signature, brand and platform are taken over in each case, including those whose stage
        // name isn't recognised.
        EXPECT_EQ(AWSettings::GetSignature(), "sig");
        EXPECT_EQ(AWSettings::GetBrand(), shared::Brands::Hestin);
        EXPECT_EQ(AWSettings::GetPlatform(), Platforms::Apple);
        EXPECT_EQ(settings().Logs, c.after);
        EXPECT_EQ(settings().Validation, c.after);
        EXPECT_EQ(settings().TestMode, c.after);
    }
}

// Sizes are compared by address because the getter returns the shared size objects. Values 1 to 4
// each have their own, and 9, which isn't among them, falls back to the smart size.
TEST_F(AWSettingsTest, BannerSizeMapsToTheIronSourceSizes) {
    namespace is = sdk::ironsource;
    // Set to the opposite of what is expected at the end, so the last two checks can pass only if
    // asking for the smart size turned adaptive on and cleared the width limit.
    is::BannerSize::smart().adaptive = false;
    is::BannerSize::smart().maxWidth = 400;
    const std::vector<std::pair<int, is::BannerSize*>> cases = {
        {1, &is::BannerSize::large()}, {2, &is::BannerSize::rectangle()}, {3, &is::BannerSize::standard()},
        {4, &is::BannerSize::smart()}, {9, &is::BannerSize::smart()}};
    for (const auto& [value, size] : cases) {
        // The cast lets a number without a named size into the field, which the fallback case
        // needs.
        settings().BannerSize = BannerSizes(value);
        EXPECT_EQ(&AWSettings::GetBannerSize(), size) << value;
    }
    EXPECT_TRUE(is::BannerSize::smart().adaptive);
    EXPECT_FALSE(is::BannerSize::smart().maxWidth);
}

// A path of the right kind gives green; a missing path, or a folder asked about as a file, gives
// the default colour.
TEST_F(AWSettingsTest, HighlightColourIsGreenForExistingPaths) {
    const AWSettings::HighlightColor white{};
    EXPECT_EQ(AWSettings::GetHighlightColorForDirectory("/nonexistent/folder"), white);
    EXPECT_EQ(AWSettings::GetHighlightColorForFile("/"), white) << "a folder is not a file";
    const AWSettings::HighlightColor green = AWSettings::GetHighlightColorForDirectory("/");
    // The colour parts are floats, so they are compared with a small tolerance, while alpha is
    // expected to be exactly 1.
    EXPECT_NEAR(green.r, 0.288f, 1e-4);
    EXPECT_NEAR(green.g, 0.8f, 1e-4);
    EXPECT_NEAR(green.b, 0.16f, 1e-4);
    EXPECT_EQ(green.a, 1.0f);
}

} // namespace
} // namespace mediation
