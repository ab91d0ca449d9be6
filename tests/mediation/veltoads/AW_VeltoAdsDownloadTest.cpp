// Downloads that go wrong, and addresses from the server that must never
// reach outside the cache.

#include "VeltoAdsFixture.h"

#include "engine/json/JsonRecord.h"

namespace veltotest {
namespace {

// Scripted replies play the server's failures, and the tests check that a failure leaves no file,
// no ready campaign and no blocked request queue behind. A failed download only delays its
// campaign: the retry wait doubles each time, while a new request moves on to the next campaign at
// once. The later tests cover paths from two sources, the file name in a server address and the
// local path read back from the index. Either may be used only within the folder of its own
// campaign.
const std::string kA = "http://cdn.test/videos/a.mp4";

class DownloadTest : public VeltoAdsTest {
protected:
    std::vector<CampaignData> one() { return {campaign(11, "Marble Rush", kA)}; }
    // Nothing but the target folder's own entries, and no temporary file among them.
    std::vector<std::string> folderEntries() const {
        // A missing folder and an empty one both give an empty result, since both mean that
        // nothing was left behind.
        std::vector<std::string> names;
        if (fs::exists(campaignFolder(11)))
            for (const auto& e : fs::directory_iterator(campaignFolder(11))) names.push_back(e.path().filename().string());
        return names;
    }
};

TEST_F(DownloadTest, ABadAnswerIsNeverTakenAsAReadyCampaign) {
    struct Case {
        const char* what;
        ScriptedTransport::Reply reply;
    };
    // Half of the promised body: 500 bytes arrive where Content-Length says 1000. The reply itself
    // reports success, so the status does not give the cut away.
    ScriptedTransport::Reply cut = ScriptedTransport::Reply::ok(std::string(500, 'v'));
    cut.headers.push_back({"Content-Length", "1000"});
    // Just the header claims one byte more than kMaxVideoBytes. The body stays empty, so the test
    // needs no buffer of that size.
    ScriptedTransport::Reply large = ScriptedTransport::Reply::ok("");
    large.headers.push_back({"Content-Length", std::to_string(AW_VeltoAds::kMaxVideoBytes + 1)});
    const std::vector<Case> cases = {
        {"a cut body", cut},
        {"a 404 page", ScriptedTransport::Reply::withStatus(404, "<html>Not Found</html>")},
        {"a 500 page", ScriptedTransport::Reply::withStatus(500, "<html>Internal Server Error</html>")},
        {"a refused connection", ScriptedTransport::Reply::refused()},
        {"more than the cache takes", large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data());
        fs::create_directories(data());
        capture.clear();
        host.loaded = 0;
        launch();
        // Has to be scripted before Initialize, which starts the download.
        server->reply(c.reply);
        velto->Initialize(one());
        settle();
        EXPECT_TRUE(capture.contains("VeltoAds: Error while downloading video file: "));
        EXPECT_FALSE(velto->IsSpotlightAdAvailable());
        // A failure must clear this flag too. Left set, it would turn later requests away as
        // already in queue.
        EXPECT_FALSE(velto->isSpotlightRequestInQueue);
        EXPECT_EQ(host.loaded, 0);
        EXPECT_TRUE(folderEntries().empty()) << (folderEntries().empty() ? "" : folderEntries()[0]);
        // The next launch does not take anything for a video either.
        launch();
        velto->Initialize(one());
        // Asked before settle(), because a stored video is taken within Initialize; a leftover
        // accepted as one would show here.
        EXPECT_FALSE(velto->IsSpotlightAdAvailable());
        settle();
    }
}

TEST_F(DownloadTest, AFailedDownloadIsRetriedWithAGrowingDelay) {
    server->setHandler([](const engine::RecordedRequest&) { return ScriptedTransport::Reply::withStatus(503, "busy"); });
    velto->Initialize(one());
    settle();
    // The failure of this first request starts the first delay. settle() has to end well before
    // that delay does, or a retry would already be counted here.
    ASSERT_EQ(server->requests().size(), 1u);
    std::vector<double> at;
    const double start = engine::Time::realtimeSinceStartup();
    // At most 18000 steps, so a retry that never comes ends in the ASSERT below and not in an
    // endless loop.
    for (int i = 0; i < 300 * 60 && at.size() < 4; ++i) {
        // Comparing the count around a single step dates each retry to the frame that sent it.
        const std::size_t before = server->requests().size();
        engine.step();
        if (server->requests().size() > before) at.push_back(engine::Time::realtimeSinceStartup() - start);
    }
    ASSERT_EQ(at.size(), 4u);
    // 5, 10, 20, 40 s apart.
    EXPECT_NEAR(at[0], 5, 0.1);
    EXPECT_NEAR(at[1] - at[0], 10, 0.1);
    EXPECT_NEAR(at[2] - at[1], 20, 0.1);
    EXPECT_NEAR(at[3] - at[2], 40, 0.1);
    // Five requests have gone out by now, the first one and four retries, but only four failures
    // are counted: the loop stops in the step that sent the fifth, before its failure is counted.
    EXPECT_EQ(velto->FailedDownloads(), 4);

    // Once the server is back, the campaign becomes ready and the delays start again.
    files[kA] = clip("marble-rush.mp4");
    server->setHandler([this](const engine::RecordedRequest& r) { return ScriptedTransport::Reply::ok(files[r.url]); });
    // The fifth request may still end in the old 503. The wait after it would double to 80 s, so
    // 81 s leaves room for one more retry.
    engine.runFor(81);
    EXPECT_TRUE(velto->IsSpotlightAdAvailable());
    EXPECT_EQ(velto->FailedDownloads(), 0);
    EXPECT_EQ(readFile(campaignFolder(11) / "a.mp4"), files[kA]);
}

TEST_F(DownloadTest, ARequestMeanwhileIsNotRefusedForAFailedOne) {
    files["http://cdn.test/videos/b.mp4"] = clip("paper-planes-duel.mp4");
    // This single reply is used up by campaign 11; campaign 12 is then served from files.
    server->reply(ScriptedTransport::Reply::withStatus(500, "x"));
    velto->Initialize(std::vector<CampaignData>{campaign(11, "A", kA), campaign(12, "B", "http://cdn.test/videos/b.mp4")});
    settle();
    velto->RequestSpotlightAd(); // moves on to campaign 12 at once
    settle();
    // The failed request has left the queue, so the new one was not turned away, and index 1 below
    // shows that the rotation advanced once.
    EXPECT_FALSE(logged("Spotlight Ad request is already in queue."));
    EXPECT_TRUE(velto->IsSpotlightAdAvailable());
    EXPECT_EQ(velto->spotlightIndex, 1);
}

// Server addresses and what becomes of them: refused (never fetched, nothing
// written) or taken under the decoded file name.
TEST_F(DownloadTest, PathSafetyTable) {
    struct Case {
        std::string url;
        std::string file; // empty: refused
    };
    // The name is the last part of the address, with query and fragment cut and %XX decoded, and
    // the rules apply to the decoded form. So %2E%2E is refused as "..", while
    // ..%2F..%2Fescape.mp4 becomes ../../escape.mp4, of which only escape.mp4 is used. A
    // backslash, a control character, a leading dot, an empty name or an empty host refuses the
    // campaign, as does an address that is not http or https. A name of 255 characters passes, one
    // of 256 does not. The scheme may be in capitals, and the name keeps its case.
    const std::vector<Case> cases = {
        {"http://cdn.test/videos/..", ""},
        {"http://cdn.test/videos/%2E%2E", ""},
        {"http://cdn.test/videos/%2e%2E?x=1", ""},
        {"http://cdn.test/videos/a%00.mp4", ""},
        {"http://cdn.test/videos/a%0A.mp4", ""},
        {"http://cdn.test/videos/", ""},
        {"http://cdn.test/videos/..%2F..%2Fescape.mp4", "escape.mp4"},
        {"http://cdn.test/videos/a%5C..%5Cb.mp4", ""},
        {"http://cdn.test/videos/.hidden.mp4", ""},
        {"file:///etc/passwd", ""},
        {"/etc/passwd", ""},
        {"ftp://cdn.test/a.mp4", ""},
        {"http:///a.mp4", ""},
        {"http://cdn.test/videos/" + std::string(256, 'n'), ""},
        {"http://cdn.test/videos/" + std::string(255, 'n'), std::string(255, 'n')},
        {"http://cdn.test/videos/clip%20one.mp4?token=abc#t=3", "clip one.mp4"},
        {"HTTPS://cdn.test/videos/Clip.MP4", "Clip.MP4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        fs::remove_all(folder.path() / "data");
        fs::create_directories(data());
        capture.clear();
        server->clearRequests();
        // Any address gets a playable clip, so one that is wrongly accepted would visibly succeed
        // and could not pass for a failed download.
        server->setHandler([](const engine::RecordedRequest&) { return ScriptedTransport::Reply::ok(clip("jelly-stack.mp4")); });
        launch();
        velto->Initialize(std::vector<CampaignData>{campaign(11, "A", c.url)});
        settle();
        if (c.file.empty()) {
            // The refusal comes before any request, and the campaign is kept out of the index as
            // well, so the next launch does not meet it there.
            EXPECT_TRUE(server->requests().empty());
            EXPECT_TRUE(capture.contains("VeltoAds: Refusing campaign 11 (A): "));
            AW_VeltoAds::CampaignDataList list;
            engine::json::fromJsonOverwrite(readFile(indexPath()), list);
            EXPECT_TRUE(list.CampaignData.empty());
        } else {
            EXPECT_EQ(readFile(campaignFolder(11) / c.file), clip("jelly-stack.mp4"));
        }
        // Nothing anywhere but the index and the campaign folder.
        for (const auto& e : fs::recursive_directory_iterator(folder.path())) {
            // rfind with position 0 is a prefix test. Had ../../escape.mp4 been joined to
            // data/veltoads/11, the file would land at data/escape.mp4 and fail here.
            const fs::path rel = fs::relative(e.path(), folder.path());
            EXPECT_TRUE(rel == "data" || rel == "data/CampaignsData.json" || rel.string().rfind("data/veltoads", 0) == 0) << rel;
        }
    }
}

TEST_F(DownloadTest, ACachedPathOutsideItsFolderIsNeverUsedOrDeleted) {
    const fs::path victim = folder.path() / "victim.mp4";
    std::ofstream(victim) << "keep me";
    // Three ways out of campaign 11's folder: an absolute path, a path that starts inside it and
    // climbs three levels to the same victim, and a path into the folder of campaign 12.
    for (const std::string& cached : {victim.string(), (campaignFolder(11) / ".." / ".." / ".." / "victim.mp4").string(),
                                     (campaignFolder(12) / "a.mp4").string()}) {
        SCOPED_TRACE(cached);
        fs::create_directories(campaignFolder(12));
        // Written anew each round, since the settle() of the round before may have replaced it.
        std::ofstream(campaignFolder(12) / "a.mp4") << "other campaign";
        AW_VeltoAds::CampaignDataList list;
        list.CampaignData = {campaign(11, "A", cached), campaign(12, "B", "http://cdn.test/videos/a.mp4")};
        std::ofstream(indexPath(), std::ios::trunc) << engine::json::toJson(list, true);
        files[kA] = clip("marble-rush.mp4");
        launch();
        // A new name on the server, so the merge would delete a cached file of campaign 11.
        velto->Initialize(std::vector<CampaignData>{campaign(11, "A", "http://cdn.test/videos/new.mp4"),
                                                    campaign(12, "B", kA)});
        EXPECT_EQ(readFile(victim), "keep me");
        // The file name of campaign 11 has changed and its entry points here, but a.mp4 is the
        // name campaign 12 uses, so neither the merge nor its sweep may remove the file.
        EXPECT_EQ(readFile(campaignFolder(12) / "a.mp4"), "other campaign");
        EXPECT_FALSE(logged("Deleting old video file"));
        settle();
    }
}

} // namespace
} // namespace veltotest
