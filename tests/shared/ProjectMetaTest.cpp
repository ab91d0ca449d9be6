/*
 * Writes project records to JSON and reads them back, and does the same for arrays through
 * JsonHelper, which wraps them in an object under the key "Data". The lists in a record are
 * optional, and a round trip must keep an absent list apart from an empty one. Key names must
 * match in case for both readers.
 */
#include "shared/JsonHelper.h"
#include "shared/KitRecords.h"
#include "shared/ProjectMeta.h"

#include <gtest/gtest.h>

namespace shared {
namespace {

TEST(ProjectMeta, IdAndVersionOnlyStartsAnEmptyCheckListAndNoAdList) {
    const ProjectMeta meta(12, "1.2");
    ASSERT_TRUE(meta.CheckList);
    EXPECT_TRUE(meta.CheckList->empty());
    // No ad list was given, so it stays absent, while the check list exists and is empty.
    EXPECT_FALSE(meta.AdCompleted);

    ProjectMeta back;
    ASSERT_TRUE(ReadProjectMeta(WriteProjectMeta(meta), back));
    EXPECT_EQ(back.ProjectId, 12);
    EXPECT_EQ(back.ProjectVersion, "1.2");
    ASSERT_TRUE(back.CheckList);
    EXPECT_TRUE(back.CheckList->empty());
    EXPECT_FALSE(back.AdCompleted);
}

TEST(ProjectMeta, FullRecordRoundTrips) {
    AdComplete ad{"Apple", "Video", true, 3, {"a.mp4", "b.mp4"}};
    const ProjectMeta meta(5, "2.0", {{"Google", "Project", false}}, {ad});
    ProjectMeta back;
    ASSERT_TRUE(ReadProjectMeta(WriteProjectMeta(meta), back));
    // Both lists are checked before at(0) below, since reading an absent optional is undefined.
    ASSERT_TRUE(back.CheckList && back.AdCompleted);
    EXPECT_EQ(back.CheckList->at(0).Platform, "Google");
    EXPECT_EQ(back.CheckList->at(0).SyncType, "Project");
    EXPECT_FALSE(back.CheckList->at(0).IsSynced);
    const AdComplete& b = back.AdCompleted->at(0);
    EXPECT_EQ(b.SyncCounter, 3);
    EXPECT_EQ(b.FileName, (std::vector<std::string>{"a.mp4", "b.mp4"}));
    EXPECT_TRUE(b.IsSynced);
}

TEST(ProjectMeta, KeysAreExact) {
    ProjectMeta meta;
    // Only "ProjectId" matches, giving 4. The 9 under "projectid" is ignored although it comes
    // first, and "PROJECTVERSION" leaves the version at its default.
    ASSERT_TRUE(ReadProjectMeta(R"({"projectid": 9, "ProjectId": 4, "PROJECTVERSION": "x"})", meta));
    EXPECT_EQ(meta.ProjectId, 4);
    EXPECT_EQ(meta.ProjectVersion, "");
}

TEST(JsonHelper, ArraysTravelUnderData) {
    const std::vector<MoreFunURL> links{{"Google", "https://g"}, {"Apple", "https://a"}};
    const std::string compact = JsonHelper::ToJson(links);
    EXPECT_EQ(compact, R"({"Data":[{"Platform":"Google","Link":"https://g"},{"Platform":"Apple","Link":"https://a"}]})");
    const std::string pretty = JsonHelper::ToJson(links, true);
    // Pretty text puts the key on its own line, indented by four spaces; both forms must read back
    // alike.
    EXPECT_NE(pretty.find("\n    \"Data\""), std::string::npos);

    for (const std::string& text : {compact, pretty}) {
        const auto back = JsonHelper::FromJson<MoreFunURL>(text);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->size(), 2u);
        EXPECT_EQ((*back)[1].Platform, "Apple");
        EXPECT_EQ((*back)[1].Link, "https://a");
    }
}

TEST(JsonHelper, MissingOrBrokenDataGivesNone) {
    // A key in the wrong case, a null value and a bare array all give no result. An empty array
    // under "Data" is a valid result with no elements.
    EXPECT_FALSE(JsonHelper::FromJson<MoreFunURL>(R"({"data": []})"));
    EXPECT_FALSE(JsonHelper::FromJson<MoreFunURL>(R"({"Data": null})"));
    EXPECT_FALSE(JsonHelper::FromJson<MoreFunURL>("[]"));
    const auto empty = JsonHelper::FromJson<MoreFunURL>(R"({"Data": []})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

} // namespace
} // namespace shared
