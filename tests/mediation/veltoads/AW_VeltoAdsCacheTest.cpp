// The campaign cache: first launch, reuse, the merge against the server's
// list, the index file's form, and what a damaged or odd cache leads to.

#include "VeltoAdsFixture.h"

#include "engine/json/JsonRecord.h"
#include "engine/platform/Files.h"

namespace veltotest {
namespace {

// The tests drive Initialize against a scripted server and then look at the index file, the
// campaign folders and the captured log. Calling launch() and then Initialize again on the same
// data folder plays the next start of the program, so the first Initialize seeds the cache and the
// second one merges. What is asserted before settle() must have happened inside Initialize, while
// downloads are asserted after it. VideoURL carries the state between launches: it is the server's
// address until a video is stored and the local path from then on.
const std::string kA = "http://cdn.test/videos/a.mp4";
const std::string kB = "http://cdn.test/videos/b.mp4";
const std::string kC = "http://cdn.test/videos/c.mp4";

class CacheTest : public VeltoAdsTest {
protected:
    CacheTest() {
        files[kA] = clip("marble-rush.mp4");
        files[kB] = clip("paper-planes-duel.mp4");
        files[kC] = clip("jelly-stack.mp4");
    }
    // Campaign 11 comes first and so is the one downloaded at the start. Campaign 12 stays
    // undownloaded until the rotation reaches it, which several tests count on.
    std::vector<CampaignData> two() { return {campaign(11, "Marble Rush", kA), campaign(12, "Paper Planes", kB)}; }
    // Parses the file afresh on each call, so it shows what is on disk and not what velto holds in
    // memory. A parse failure is recorded as a test failure, but a list is still returned.
    AW_VeltoAds::CampaignDataList index() const {
        AW_VeltoAds::CampaignDataList list;
        EXPECT_TRUE(engine::json::fromJsonOverwrite(readFile(indexPath()), list));
        return list;
    }
};

TEST_F(CacheTest, FirstLaunchWritesTheIndexAndDownloadsTheFirstCampaign) {
    velto->Initialize(two());
    EXPECT_TRUE(logged(indexPath().string() + " not found. Creating new file for campaigns data."));
    EXPECT_TRUE(logged("Video file not found. Downloading from CDN."));
    settle();
    const fs::path video = campaignFolder(11) / "a.mp4";
    EXPECT_EQ(readFile(video), files[kA]);
    EXPECT_TRUE(logged("Video downloaded and saved to: " + video.string()));
    EXPECT_TRUE(logged("Spotlight Ad ready."));
    EXPECT_TRUE(velto->IsSpotlightAdAvailable());
    EXPECT_FALSE(velto->isSpotlightRequestInQueue);
    EXPECT_EQ(host.loaded, 1);
    // One request for two campaigns: only the campaign that is due is prepared.
    ASSERT_EQ(server->requests().size(), 1u);

    // The index, indented, members in their order; campaign 0 now points at its file.
    const std::string text = readFile(indexPath());
    // Only the start of the file is compared, up to the comma after the first record; the second
    // record is checked through index() below. The path is inserted as it is, so it must hold no
    // character that JSON would escape.
    const std::string expected = "{\n    \"CampaignData\": [\n        {\n            \"ProjectId\": 11,\n"
                                 "            \"ProjectName\": \"Marble Rush\",\n"
                                 "            \"DownloadURL\": \"https://store.test/app/11\",\n"
                                 "            \"VideoURL\": \"" + video.string() + "\"\n        },\n";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_EQ(index().CampaignData[1].VideoURL, kB);
}

TEST_F(CacheTest, TheNextLaunchReusesTheCacheWithoutARequest) {
    velto->Initialize(two());
    settle();
    // The first launch has already made a request and a loaded call. Both are reset so that the
    // checks below count the second launch alone.
    server->clearRequests();
    host.loaded = 0;
    launch();
    velto->Initialize(two());
    EXPECT_TRUE(logged("Loading campaigns data from local storage."));
    EXPECT_TRUE(velto->IsSpotlightAdAvailable()); // at once, within Initialize
    EXPECT_EQ(host.loaded, 1);
    settle();
    EXPECT_TRUE(server->requests().empty());
    EXPECT_FALSE(logged("Deleting old video file"));
}

// What the server changes, and what the cache must hold after the merge.
TEST_F(CacheTest, MergeTable) {
    // Two values of videoOf11 are markers, not addresses: empty stands for the local a.mp4, and
    // "-" says that campaign 11 is gone, which sends the loop to the folder check instead. An
    // empty logLine skips the log check.
    struct Case {
        const char* what;
        std::vector<CampaignData> server;
        bool keepsVideo11;           // a.mp4 of campaign 11 survives
        std::vector<int> ids;        // the index afterwards, in order
        std::string videoOf11;       // campaign 11's VideoURL afterwards ("" = the local file)
        std::string downloadOf11;
        std::string logLine;
    };
    const std::string moved = "https://other-cdn.test/v2/a.mp4";
    // The cached file is matched by its file name, not by the whole address. From a.mp4 to c.mp4
    // the old file goes and VideoURL returns to the server's address. From cdn.test/videos/a.mp4
    // to other-cdn.test/v2/a.mp4 the name is unchanged, so the file and its local path stay.
    const std::vector<Case> cases = {
        {"unchanged", two(), true, {11, 12}, "", "https://store.test/app/11", ""},
        {"new campaign appended", {campaign(11, "Marble Rush", kA), campaign(12, "Paper Planes", kB), campaign(13, "Jelly", kC)},
         true, {11, 12, 13}, "", "https://store.test/app/11", ""},
        {"changed address, new file name", {campaign(11, "Marble Rush", kC), campaign(12, "Paper Planes", kB)}, false,
         {11, 12}, kC, "https://store.test/app/11", "Deleting old video file: "},
        {"moved, same file name", {campaign(11, "Marble Rush", moved), campaign(12, "Paper Planes", kB)}, true, {11, 12}, "",
         "https://store.test/app/11", ""},
        {"store link refreshed, title kept", {campaign(11, "Renamed", kA, "https://store.test/new"), campaign(12, "Paper Planes", kB)},
         true, {11, 12}, "", "https://store.test/new", ""},
        {"removed", {campaign(12, "Paper Planes", kB)}, false, {12}, "-", "-", "Deleted obsolete directory: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs the same starting point, a cache with a.mp4 downloaded and indexed, so
        // it is rebuilt from an empty folder.
        fs::remove_all(data());
        fs::create_directories(data());
        launch();
        velto->Initialize(two());
        settle();
        ASSERT_TRUE(fs::exists(campaignFolder(11) / "a.mp4"));
        // Drops the seeding launch's messages, or they could satisfy the logLine check meant for
        // the merge.
        capture.clear();
        launch();
        velto->Initialize(c.server);
        // Checked before settle(), so the merge has to finish its deletions and rewrite the index
        // inside Initialize.
        EXPECT_EQ(fs::exists(campaignFolder(11) / "a.mp4"), c.keepsVideo11);
        std::vector<int> ids;
        for (const auto& r : index().CampaignData) ids.push_back(r.ProjectId);
        EXPECT_EQ(ids, c.ids);
        if (c.videoOf11 != "-") {
            const auto list = index();
            // Campaign 11 leads the list in each case that keeps it, so record 0 is its record.
            const CampaignData& r = list.CampaignData[0];
            EXPECT_EQ(r.VideoURL, c.videoOf11.empty() ? (campaignFolder(11) / "a.mp4").string() : c.videoOf11);
            EXPECT_EQ(r.DownloadURL, c.downloadOf11);
            // The merge takes the server's store link but not its title: with "Renamed" sent, the
            // index still says "Marble Rush".
            EXPECT_EQ(r.ProjectName, "Marble Rush");
        } else {
            EXPECT_FALSE(fs::exists(campaignFolder(11)));
        }
        if (!c.logLine.empty()) {
            EXPECT_TRUE(logged(c.logLine));
        }
        // The new file is fetched when campaign 11 comes up (it is first in the rotation).
        settle();
        if (c.videoOf11 == kC) {
            EXPECT_EQ(readFile(campaignFolder(11) / "c.mp4"), files[kC]);
        }
    }
}

// Campaign 12 is in the index but was never prepared, so dropping it must cope with a folder that
// does not exist.
TEST_F(CacheTest, ARemovedCampaignWithoutAFolderIsLogged) {
    velto->Initialize(two()); // only campaign 11 is downloaded
    settle();
    launch();
    velto->Initialize(std::vector<CampaignData>{campaign(11, "Marble Rush", kA)});
    EXPECT_TRUE(logged("Directory not found: " + campaignFolder(12).string()));
}

TEST_F(CacheTest, AnUnreadableIndexIsKeptAsideAndRebuilt) {
    // Three kinds of damage: JSON that breaks off, valid JSON whose root is an array, and an
    // object whose ProjectId has the wrong type. Each makes the whole index unreadable; no part of
    // it is taken over.
    for (const std::string& damaged : {std::string("{\"CampaignData\": [ {\"ProjectId\": 11,"), std::string("[1,2,3]"),
                                      std::string("{\"CampaignData\": [{\"ProjectId\": \"eleven\"}]}")}) {
        SCOPED_TRACE(damaged);
        fs::remove_all(data());
        fs::create_directories(data());
        std::ofstream(indexPath()) << damaged;
        launch();
        velto->Initialize(two());
        // The copy must match byte for byte, so the damaged text has to be set aside before the
        // rebuilt index takes its place.
        EXPECT_EQ(readFile(data() / "CampaignsData.json.corrupt"), damaged);
        EXPECT_EQ(index().CampaignData.size(), 2u);
        settle();
        EXPECT_TRUE(velto->IsSpotlightAdAvailable());
    }
}

TEST_F(CacheTest, DuplicateIdsKeepTheFirstWithAWarning) {
    velto->Initialize(std::vector<CampaignData>{campaign(11, "First", kA), campaign(11, "Second", kB), campaign(12, "P", kB)});
    EXPECT_TRUE(capture.has(engine::LogSeverity::Warning, "VeltoAds: Duplicate campaign 11 in the server's campaigns; keeping the first."));
    ASSERT_EQ(index().CampaignData.size(), 2u);
    EXPECT_EQ(index().CampaignData[0].ProjectName, "First");

    // The same in an index written by someone else.
    settle();
    auto list = index();
    // The copy goes last, behind the entry that holds the local path, so keeping the first also
    // keeps a.mp4.
    list.CampaignData.push_back(campaign(11, "Copy", kC));
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // Initialize reads it.
    std::ofstream(indexPath(), std::ios::trunc) << engine::json::toJson(list, true);
    launch();
    velto->Initialize(two());
    EXPECT_TRUE(logged("Duplicate campaign 11 in the cache index; keeping the first."));
    EXPECT_EQ(index().CampaignData.size(), 2u);
    EXPECT_TRUE(fs::exists(campaignFolder(11) / "a.mp4"));
}

TEST_F(CacheTest, TheMergeSweepsWhatNoCampaignNames) {
    velto->Initialize(two());
    settle();
    // One leftover at each level: a folder with an unknown id, an extra file in a known campaign's
    // folder, and a file directly under veltoads.
    fs::create_directories(campaignFolder(99));
    std::ofstream(campaignFolder(99) / "old.mp4") << "x";
    std::ofstream(campaignFolder(11) / "stray.mp4") << "x";
    std::ofstream(data() / "veltoads" / "loose.bin") << "x";
    // A download that a dead process left half done.
    const fs::path partial = campaignFolder(12) / ".b.mp4.part-999999999-0";
    // The first launch downloaded only campaign 11, so the folder of campaign 12 has to be made by
    // hand.
    fs::create_directories(campaignFolder(12));
    std::ofstream(partial) << "half";
    launch();
    velto->Initialize(two());
    EXPECT_FALSE(fs::exists(campaignFolder(99)));
    EXPECT_FALSE(fs::exists(campaignFolder(11) / "stray.mp4"));
    EXPECT_FALSE(fs::exists(data() / "veltoads" / "loose.bin"));
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_TRUE(fs::exists(campaignFolder(11) / "a.mp4"));
}

TEST_F(CacheTest, AFailedIndexWriteIsLoggedAndTheListStillUsed) {
    // Returning true at AfterTempWrite breaks off the index write. The hook is static, so it is
    // cleared right after Initialize; left in place, it would also hit later writes through Files,
    // in this test and in others.
    engine::Files::setCrashHook([](engine::WriteStep step) { return step == engine::WriteStep::AfterTempWrite; });
    velto->Initialize(two());
    engine::Files::setCrashHook({});
    EXPECT_TRUE(logged("Error writing file: "));
    settle();
    EXPECT_TRUE(velto->IsSpotlightAdAvailable());
}

TEST_F(CacheTest, MissingOrEmptyListsDoNothing) {
    velto->Initialize(std::nullopt);
    EXPECT_FALSE(velto->isInitialized);
    EXPECT_FALSE(fs::exists(indexPath()));
    velto->HideSpotlightAd(); // before any show
    velto->ShowSpotlightAd();
    EXPECT_EQ(host.shown + host.hidden, 0);

    // A later request initialises from the facade's list.
    host.campaigns = std::vector<CampaignData>{};
    velto->RequestSpotlightAd();
    EXPECT_TRUE(velto->isInitialized);
    velto->RequestSpotlightAd();
    velto->ShowSpotlightAd();
    velto->HideSpotlightAd();
    settle();
    EXPECT_EQ(host.loaded + host.shown + host.hidden, 0);
    EXPECT_TRUE(server->requests().empty());
}

} // namespace
} // namespace veltotest
