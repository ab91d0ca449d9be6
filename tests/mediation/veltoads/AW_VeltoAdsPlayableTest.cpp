// What the cache takes for a video: only a file that plays to its end, only
// campaigns with a proper id, and never more than its cap on disk.

#include "VeltoAdsFixture.h"

#include "engine/json/JsonRecord.h"
#include "mediation/veltoads/CampaignCache.h"

#include <chrono>

namespace veltotest {
namespace {

using mediation::veltoads::CampaignCache;

// A file counts as a video only while it plays, and that is tested at three points: after the
// download, when Initialize finds it in the index, and when the spotlight opens it. Failing at any
// of them deletes the file or replaces it and makes the campaign unavailable until a good copy has
// arrived. The last two tests turn to the ids the cache accepts and to TrimToCap, which chooses by
// file time what to delete.
const std::string kA = "http://cdn.test/videos/a.mp4";
const std::string kB = "http://cdn.test/videos/b.mp4";
const std::string kC = "http://cdn.test/videos/c.mp4";

class PlayableTest : public VeltoAdsTest {
protected:
    std::vector<CampaignData> one() { return {campaign(11, "Marble Rush", kA)}; }
    // Reads the file and not velto's memory, so it can show that a rejected video was not recorded
    // as a local one.
    AW_VeltoAds::CampaignDataList index() const {
        AW_VeltoAds::CampaignDataList list;
        EXPECT_TRUE(engine::json::fromJsonOverwrite(readFile(indexPath()), list));
        return list;
    }
};

TEST_F(PlayableTest, A200ThatDoesNotPlayIsDroppedAndFetchedAgainLater) {
    const std::string whole = clip("marble-rush.mp4");
    // These bodies come with a success status, so the status cannot betray them. The garbage and
    // the zeros even have the size of the real clip, so a check of the size would pass them too.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"garbage", std::string(whole.size(), 'g')},
        {"a web page", "<html><body>Welcome to the captive portal</body></html>"},
        {"zeros", std::string(whole.size(), '\0')},
        {"a clip cut in half", whole.substr(0, whole.size() / 2)},
        {"nothing", ""},
    };
    for (const auto& [what, body] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(data());
        fs::create_directories(data());
        capture.clear();
        host.loaded = 0;
        files[kA] = body;
        launch();
        velto->Initialize(one());
        settle();
        EXPECT_TRUE(logged("The video downloaded for campaign 11 does not play ("));
        EXPECT_FALSE(velto->IsSpotlightAdAvailable());
        EXPECT_EQ(host.loaded, 0);
        EXPECT_FALSE(fs::exists(campaignFolder(11) / "a.mp4"));
        // The local path may enter the index only once the file has passed. Written earlier, it
        // would point the next launch at a video that has been deleted.
        EXPECT_EQ(index().CampaignData[0].VideoURL, kA) << "the index still names the server's address";

        // Fetched again after the retry delay, and taken once it plays.
        files[kA] = whole;
        // The good clip was put in place before the delay ran out, so the retry gets it. One
        // second past the delay sends the request, and settle() lets it finish.
        engine.runFor(AW_VeltoAds::kFirstRetrySeconds + 1);
        settle();
        EXPECT_TRUE(velto->IsSpotlightAdAvailable());
        EXPECT_EQ(readFile(campaignFolder(11) / "a.mp4"), whole);
    }
}

TEST_F(PlayableTest, ACachedFileThatDoesNotPlayIsDroppedAndFetchedAgain) {
    // As an earlier version left it: a truncated clip in the cache, marked as the video.
    fs::create_directories(campaignFolder(11));
    const std::string whole = clip("marble-rush.mp4");
    // Only the last 3000 bytes are missing, so the file still begins like a proper video; the
    // damage lies at its end.
    std::ofstream(campaignFolder(11) / "a.mp4", std::ios::binary) << whole.substr(0, whole.size() - 3000);
    AW_VeltoAds::CampaignDataList list;
    // The index has to name the local path, since that is what makes Initialize take the file for
    // the cached video.
    list.CampaignData = {campaign(11, "Marble Rush", (campaignFolder(11) / "a.mp4").string())};
    std::ofstream(indexPath()) << engine::json::toJson(list, true);
    files[kA] = whole;
    velto->Initialize(one());
    // Checked before settle(), so the cached file is tested within Initialize, before the campaign
    // can be offered.
    EXPECT_TRUE(logged("The cached video of campaign 11 does not play ("));
    EXPECT_FALSE(velto->IsSpotlightAdAvailable()) << "never shown from the damaged file";
    settle();
    EXPECT_TRUE(velto->IsSpotlightAdAvailable());
    EXPECT_EQ(readFile(campaignFolder(11) / "a.mp4"), whole);
    EXPECT_EQ(server->requests().size(), 1u);
}

TEST_F(PlayableTest, AVideoThatFailsWhenShownIsDroppedNotShownAgainAndAgain) {
    files[kA] = clip("marble-rush.mp4");
    velto->Initialize(one());
    settle();
    ASSERT_TRUE(velto->IsSpotlightAdAvailable());
    // Damaged on disk after it was checked: the spotlight's player finds it will not open.
    std::ofstream(campaignFolder(11) / "a.mp4", std::ios::binary | std::ios::trunc) << "damaged";
    velto->ShowSpotlightAd();
    engine.runFor(1);
    EXPECT_TRUE(logged("The video of campaign 11 did not play ("));
    EXPECT_FALSE(fs::exists(campaignFolder(11) / "a.mp4"));
    EXPECT_EQ(index().CampaignData[0].VideoURL, kA);
    EXPECT_FALSE(velto->IsSpotlightAdAvailable()) << "the next show is not from the damaged file";
    // Time enough for a cycle of failing and showing again to raise the count, which must stay at
    // one.
    engine.runFor(5);
    EXPECT_EQ(host.shown, 1);
}

TEST_F(PlayableTest, CampaignIdsThatAreNotSmallPositiveNumbersAreRefused) {
    files[kA] = clip("marble-rush.mp4");
    // The refused campaigns come first in the list, yet 11 is the only one indexed, so they take
    // no place in the rotation either. The third id is one past the limit, which the expected text
    // 1000000000 puts at 999999999.
    velto->Initialize(std::vector<CampaignData>{campaign(0, "Zero", kB), campaign(-4, "Negative", kB),
                                                campaign(CampaignCache::kMaxCampaignId + 1, "Huge", kB),
                                                campaign(11, "Marble Rush", kA)});
    for (const char* refused : {"Refusing campaign 0 (Zero)", "Refusing campaign -4 (Negative)",
                                "Refusing campaign 1000000000 (Huge)"})
        EXPECT_TRUE(logged(refused)) << refused;
    ASSERT_EQ(index().CampaignData.size(), 1u);
    EXPECT_EQ(index().CampaignData[0].ProjectId, 11);
    settle();
    EXPECT_FALSE(fs::exists(data() / "veltoads" / "0"));
}

TEST_F(PlayableTest, TheCacheKeepsToItsCapDroppingTheLeastRecentlyShown) {
    files[kA] = clip("marble-rush.mp4");
    files[kB] = clip("paper-planes-duel.mp4");
    files[kC] = clip("jelly-stack.mp4");
    velto->Initialize(std::vector<CampaignData>{campaign(11, "A", kA), campaign(12, "B", kB), campaign(13, "C", kC)});
    settle();
    // Initialize prepares campaign 11 only, and each show starts preparing the next one. Two
    // rounds therefore bring the videos of 12 and 13 to disk.
    for (int i = 0; i < 2; ++i) {
        velto->ShowSpotlightAd();
        velto->HideSpotlightAd();
        settle();
    }
    for (int id : {11, 12, 13}) ASSERT_FALSE(fs::is_empty(campaignFolder(id))) << id;
    // Shown: 12 longest ago, then 13, then 11.
    const auto now = fs::file_time_type::clock::now();
    // Read after the downloads, because the helper below uses VideoURL as a file path.
    const auto list = index();
    // Sets the file's modification time, which is what TrimToCap goes by, and returns the size for
    // working out the caps. The id must be in the list, as the record found is used directly.
    auto at = [&](int id, int hoursAgo) {
        const auto& c = *std::find_if(list.CampaignData.begin(), list.CampaignData.end(),
                                      [&](const CampaignData& r) { return r.ProjectId == id; });
        fs::last_write_time(c.VideoURL, now - std::chrono::hours(hoursAgo));
        return fs::file_size(c.VideoURL);
    };
    const auto size11 = at(11, 1), size12 = at(12, 30), size13 = at(13, 20);
    // Room for two: the one shown longest ago goes, never the one kept.
    EXPECT_EQ(CampaignCache::TrimToCap(list, 12, size11 + size12 + size13 - 1), std::vector<int>{13});
    EXPECT_TRUE(fs::exists(campaignFolder(12) / "b.mp4"));
    EXPECT_FALSE(fs::exists(campaignFolder(13) / "c.mp4"));
    EXPECT_TRUE(logged("Removed the video of campaign 13 to keep the cache within"));
    // The files of 11 and 12 add up to exactly the cap, which still counts as within it. The list
    // names 13 as well, but its deleted file must add nothing.
    EXPECT_TRUE(CampaignCache::TrimToCap(list, 11, size11 + size12).empty()) << "already within the cap";

    // Showing a campaign makes it the most recent.
    CampaignCache::MarkShown(*std::find_if(list.CampaignData.begin(), list.CampaignData.end(),
                                           [](const CampaignData& r) { return r.ProjectId == 12; }));
    // No campaign has the id 0, so none is protected here. With room for size12 alone, MarkShown
    // decides: 12 is now newer than 11, which is an hour old, so 11 goes. Without that call, 12 at
    // 30 hours would have gone first.
    EXPECT_EQ(CampaignCache::TrimToCap(list, 0, size12), std::vector<int>{11});
}

} // namespace
} // namespace veltotest
