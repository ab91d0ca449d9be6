/*
 * Reads service replies from JSON into optional-based records, then turns parts of them into the
 * values the kit works with: placement records become rows, and priority text becomes a list of
 * networks. Unlike the project meta reader, these readers accept keys in differing case. Absent,
 * null and wrongly typed values are kept apart from empty ones, and a reader reports failure when
 * the text as a whole is no object. The tests at the end cover the enum names used for such
 * values.
 */
#include "shared/KitRecords.h"
#include "shared/NetworkPriority.h"
#include "shared/ProjectRecord.h"

#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shared {
namespace {

// A reply as the service sends it, keys in the service's camel case.
constexpr const char* kCamelCaseReply = R"({
  "projectConfig": {"isTestAdsEnabled": true, "isShowAdsEnabled": true, "isShowCrossPromoEnabled": false,
                    "isLogsEnabled": true, "isUniversalCampaignPoolActive": true, "campaignTypeToRunInProject": 2},
  "adPlacements": [{"isEnabled": true, "placementName": "LevelComplete", "placementNetwork": 1}],
  "adConfigs": [{"platform": "Google",
                 "configData": {"adTimer": 7.5, "networkPriority": "[1,0]", "bannerSize": 4, "bannerPosition": 2,
                                "mrecPosition": 6},
                 "adIds": {"isKey": "abc", "admobAppId": "ca-app-pub-1~2", "gaSecretKey": ""}}],
  "campaignsData": [{"projectId": 77, "projectName": "Other", "downloadURL": "https://d", "videoURL": "https://v"}],
  "somethingNew": {"ignored": true}
})";

// Besides the spelling of the keys, this checks that an unknown top-level key does not make the
// read fail.
TEST(ProjectRecord, CamelCaseKeysFillTheSameFields) {
    Project p;
    ASSERT_TRUE(ReadProject(kCamelCaseReply, p));

    ASSERT_TRUE(p.ProjectConfig);
    EXPECT_TRUE(p.ProjectConfig->IsTestAdsEnabled);
    EXPECT_TRUE(p.ProjectConfig->IsShowAdsEnabled);
    EXPECT_FALSE(p.ProjectConfig->IsShowCrossPromoEnabled);
    EXPECT_TRUE(p.ProjectConfig->IsLogsEnabled);
    EXPECT_TRUE(p.ProjectConfig->IsUniversalCampaignPoolActive);
    // The record holds a plain int, so the enum value is converted for the comparison.
    EXPECT_EQ(p.ProjectConfig->CampaignTypeToRunInProject, int(CampaignType::CategoryCampaign));

    ASSERT_TRUE(p.AdPlacements);
    ASSERT_EQ(p.AdPlacements->size(), 1u);
    EXPECT_EQ((*p.AdPlacements)[0].PlacementName, "LevelComplete");
    EXPECT_EQ((*p.AdPlacements)[0].PlacementNetwork, 1);

    // The ASSERT checks come before each at(0) or dereference: a missing section then ends the
    // test with a clear failure instead of undefined behaviour.
    ASSERT_TRUE(p.AdConfigs);
    const AdConfig& google = p.AdConfigs->at(0);
    EXPECT_EQ(google.Platform, "Google");
    ASSERT_TRUE(google.ConfigData);
    EXPECT_FLOAT_EQ(google.ConfigData->AdTimer, 7.5f);
    EXPECT_EQ(google.ConfigData->BannerSize, 4);
    EXPECT_EQ(google.ConfigData->BannerPosition, 2);
    // Counted from 0 on the service's side: 6 is the centre anchor (7 in the kit's own values).
    EXPECT_EQ(google.ConfigData->MRECPosition, 6);
    ASSERT_TRUE(google.AdIds);
    EXPECT_EQ(google.AdIds->ISKey, "abc");
    EXPECT_EQ(google.AdIds->AdmobAppId, "ca-app-pub-1~2");
    // Present but empty differs from absent.
    EXPECT_EQ(google.AdIds->GASecretKey, "");
    // The reply has no such key, so the optional stays unset.
    EXPECT_FALSE(google.AdIds->GAGameKey);

    ASSERT_TRUE(p.CampaignsData);
    EXPECT_EQ(p.CampaignsData->at(0).ProjectId, 77);
    EXPECT_EQ(p.CampaignsData->at(0).DownloadURL, "https://d");
    EXPECT_EQ(p.CampaignsData->at(0).VideoURL, "https://v");
}

TEST(ProjectRecord, ExactNamesReadLikeCamelCase) {
    Project p;
    ASSERT_TRUE(ReadProject(R"({"ProjectConfig": {"IsShowAdsEnabled": true}, "AdPlacements": []})", p));
    ASSERT_TRUE(p.ProjectConfig);
    EXPECT_TRUE(p.ProjectConfig->IsShowAdsEnabled);
    // A field missing from a section that is present keeps its default, false.
    EXPECT_FALSE(p.ProjectConfig->IsTestAdsEnabled);
}

TEST(ProjectRecord, AbsentListsStayAbsentAndEmptyListsStayEmpty) {
    Project p;
    ASSERT_TRUE(ReadProject(R"({"AdPlacements": [], "AdConfigs": null})", p));
    EXPECT_FALSE(p.ProjectConfig);
    ASSERT_TRUE(p.AdPlacements);
    EXPECT_TRUE(p.AdPlacements->empty());
    // An explicit null reads like a missing key, whereas the empty array above gives a list that
    // exists.
    EXPECT_FALSE(p.AdConfigs);
    EXPECT_FALSE(p.CampaignsData);
}

TEST(ProjectRecord, TextThatIsNoObjectFailsAndLeavesTheRecord) {
    // "[1,2]" and "42" are well-formed JSON but not objects, so they fail just like the broken
    // texts.
    for (const char* text : {"", "not json", "[1,2]", "{\"ProjectConfig\": ", "42"}) {
        SCOPED_TRACE(text);
        Project p;
        // An empty list is set beforehand as a marker: if a failed read cleared or replaced the
        // record, it would be gone.
        p.AdConfigs.emplace();
        EXPECT_FALSE(ReadProject(text, p));
        EXPECT_TRUE(p.AdConfigs);
        EXPECT_FALSE(p.ProjectConfig);
    }
}

TEST(ProjectRecord, WrongTypedValueKeepsTheDefaultAndWarns) {
    engine::LogCapture capture;
    Project p;
    // One bad value does not fail the read. The array given for a bool is skipped with a single
    // warning, and the next field in the same section is still filled.
    ASSERT_TRUE(ReadProject(R"({"ProjectConfig": {"IsShowAdsEnabled": [true], "IsLogsEnabled": true}})", p));
    ASSERT_TRUE(p.ProjectConfig);
    EXPECT_FALSE(p.ProjectConfig->IsShowAdsEnabled);
    EXPECT_TRUE(p.ProjectConfig->IsLogsEnabled);
    EXPECT_EQ(capture.count(engine::LogSeverity::Warning), 1);
}

TEST(ProjectRecord, AdConfigsAndServiceRepliesRead) {
    AdConfigsData configs;
    // The lower-case "adconfigs" here and the capital "Detail" below show that these readers
    // ignore case too.
    ASSERT_TRUE(ReadAdConfigsData(R"({"adconfigs": [{"Platform": "Amazon"}]})", configs));
    ASSERT_TRUE(configs.AdConfigs);
    EXPECT_EQ(configs.AdConfigs->at(0).Platform, "Amazon");
    // An entry naming just its platform is accepted, so code using an AdConfig must check
    // ConfigData first.
    EXPECT_FALSE(configs.AdConfigs->at(0).ConfigData);

    ErrorResponse error;
    ASSERT_TRUE(ReadErrorResponse(R"({"Detail": "Invalid signature"})", error));
    EXPECT_EQ(error.detail, "Invalid signature");

    MessageResponse message;
    ASSERT_TRUE(ReadMessageResponse(R"({"message": "ok", "detail": "saved"})", message));
    EXPECT_EQ(message.message, "ok");
    EXPECT_EQ(message.detail, "saved");
}

// The text may be an exact name or a whole number within the enum's range: "6" gives LevelFailed
// and "12" RevivePlayer, but "13" and "-1" lie outside. Wrong case, a leading space or trailing
// characters as in "5x" fall back to MainMenu.
TEST(PlacementRow, NameParsesExactlyOrBecomesMainMenu) {
    struct Case {
        const char* text;
        PlacementNames expected;
    };
    const Case cases[] = {
        {"LevelComplete", PlacementNames::LevelComplete},
        {"RevivePlayer", PlacementNames::RevivePlayer},
        {"levelcomplete", PlacementNames::MainMenu},
        {"LEVELFAILED", PlacementNames::MainMenu},
        {"NoSuchPlace", PlacementNames::MainMenu},
        {"", PlacementNames::MainMenu},
        {" LevelFailed", PlacementNames::MainMenu},
        {"6", PlacementNames::LevelFailed},
        {"12", PlacementNames::RevivePlayer},
        {"13", PlacementNames::MainMenu},
        {"-1", PlacementNames::MainMenu},
        {"5x", PlacementNames::MainMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AdPlacement record;
        record.IsEnabled = true;
        record.PlacementName = c.text;
        // The number maps straight to the enum, 1 being MEDIATION. It is the same in every row, to
        // show that an unknown name does not disturb the other fields.
        record.PlacementNetwork = 1;
        const AdPlacements row = ToPlacementRow(record);
        EXPECT_EQ(row.PlacementName, c.expected);
        EXPECT_TRUE(row.Use);
        EXPECT_EQ(row.PlacementNetwork, Networks::MEDIATION);
    }
}

TEST(PlacementRow, RowsKeepServerOrderAndFlags) {
    Project p;
    // The second entry mixes two rules: its key "placementname" matches in any case, but its value
    // "levelfailed" does not, so the row becomes MainMenu and keeps its flag and network.
    ASSERT_TRUE(ReadProject(R"({"AdPlacements": [
        {"IsEnabled": false, "PlacementName": "PauseScreen", "PlacementNetwork": 10},
        {"IsEnabled": true, "placementname": "levelfailed", "PlacementNetwork": 0}]})",
                            p));
    const std::vector<AdPlacements> rows = ToPlacementRows(*p.AdPlacements);
    // Disabled placements stay in the list with Use false; they are not filtered out.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].PlacementName, PlacementNames::PauseScreen);
    EXPECT_FALSE(rows[0].Use);
    EXPECT_EQ(rows[0].PlacementNetwork, Networks::AUTO);
    EXPECT_EQ(rows[1].PlacementName, PlacementNames::MainMenu);
    EXPECT_TRUE(rows[1].Use);
    EXPECT_EQ(rows[1].PlacementNetwork, Networks::ADMOB);
}

TEST(NetworkPriorityText, ParsesNumbersAndNamesInOrder) {
    using N = std::vector<Networks>;
    EXPECT_EQ(ParseNetworkPriority("[1,0]"), (N{Networks::MEDIATION, Networks::ADMOB}));
    // Numbers and names can be mixed, and duplicates stay: "ADMOB" and 0 are the same network and
    // both appear.
    EXPECT_EQ(ParseNetworkPriority("[10, \"ADMOB\", 0]"), (N{Networks::AUTO, Networks::ADMOB, Networks::ADMOB}));
    // An empty array is a valid, empty priority, unlike the texts in the next test, which give no
    // result.
    EXPECT_EQ(ParseNetworkPriority("[]"), N{});
}

TEST(NetworkPriorityText, TextThatIsNoArrayGivesNone) {
    // The text "\"[1,0]\"" is a JSON string holding an array. It is not unwrapped a second time,
    // so it gives none.
    for (const char* text : {"", "1,0", "{\"a\":1}", "[1,0", "\"[1,0]\"", "null"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseNetworkPriority(text));
    }
}

TEST(NetworkPriorityText, ReadFromTheRecordTextGivesMediationFirst) {
    Project p;
    // In the record the priority is a string, not an array, so it takes two steps: ReadProject
    // fetches the text "[1,0]", then ParseNetworkPriority parses it.
    ASSERT_TRUE(ReadProject(R"({"AdConfigs": [{"ConfigData": {"NetworkPriority": "[1,0]"}}]})", p));
    const auto priority = ParseNetworkPriority(p.AdConfigs->at(0).ConfigData->NetworkPriority);
    ASSERT_TRUE(priority);
    EXPECT_EQ(*priority, (std::vector<Networks>{Networks::MEDIATION, Networks::ADMOB}));
}

TEST(SharedEnumNames, NamesAndUnnamedValues) {
    EXPECT_EQ(ToString(PlacementNames::PauseScreen), "PauseScreen");
    EXPECT_EQ(ToString(Networks::AUTO), "AUTO");
    EXPECT_EQ(ToString(Platforms::UDP), "UDP");
    EXPECT_EQ(ToString(Brands::Kelmont), "Kelmont");
    EXPECT_EQ(ToString(ProjectCategory::RolePlaying), "RolePlaying");
    // No enumerator has the value 2, so its number is written instead of a name.
    EXPECT_EQ(ToString(static_cast<Networks>(2)), "2");
}

} // namespace
} // namespace shared
