// VeltoAds against the real project service: every campaign's video arrives
// byte for byte and is reused at the next launch without a request; the
// service's faults never leave a ready campaign; a download killed midway
// leaves nothing the next launch plays or keeps.

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/EngineFixture.h"
#include "engine/core/Objects.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempFolder.h"
#include "engine/resources/Resources.h"
#include "mediation/veltoads/AW_VeltoAds.h"
#include "project-service/FaultProfile.h"
#include "project-service/ProjectService.h"
#include "shared/SharedUtils.h"
#include "support/ProcessStateGuard.h"

namespace {

namespace fs = std::filesystem;
using mediation::AW_VeltoAds;
using shared::CampaignData;

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes each byte of the digest as two hex digits, high half first: 0xaf becomes "af". Comparing
// digests keeps a failure message to 64 characters where the clips themselves would fill the log.
std::string sha256(const std::string& bytes) {
    unsigned char digest[32];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < size; ++i) out += {hex[digest[i] >> 4], hex[digest[i] & 15]};
    return out;
}

CampaignData campaign(int id, const std::string& url) {
    CampaignData c;
    c.ProjectId = id;
    c.ProjectName = "Game " + std::to_string(id);
    c.DownloadURL = "https://store.test/" + std::to_string(id);
    c.VideoURL = url;
    return c;
}

// The index ties everything together: clip i belongs to campaign 100 + i, and both campaigns() and
// video() rely on it.
const char* const kClips[] = {"marble-rush.mp4", "paper-planes-duel.mp4", "jelly-stack.mp4"};

class VeltoAdsServiceTest : public enginetest::EngineFixture {
protected:
    testsupport::ProcessStateGuard guard;
    engine::test::TempFolder folder;
    engine::LogCapture capture;
    std::unique_ptr<project_service::ProjectService> service;
    AW_VeltoAds* velto = nullptr;

    VeltoAdsServiceTest() {
        engine::DataFolder::setPath(folder.path() / "game");
        fs::create_directories(folder.path() / "game");
        // Several checks look for messages in the captured log, so logging is switched on.
        shared::SharedUtils::EnableLogs = true;
        project_service::ServiceOptions options;
        options.dataDir = folder.path() / "service";
        options.threads = 4;
        service = project_service::ProjectService::start(options);
    }
    ~VeltoAdsServiceTest() override {
        engine::HttpClient::get().setTransport(nullptr); // curl's connections close before the server stops
        service.reset();
        engine::DataFolder::setPath({});
    }

    // Imitates a new start of the game: the old component is destroyed first, so two never share
    // the folder, and a fresh one is made. The files in the data folder stay, as they would
    // between launches.
    void launch() {
        if (velto) engine::destroyImmediate(&velto->object());
        velto = engine::createObject("Adwick")->addComponent<AW_VeltoAds>();
    }
    std::vector<CampaignData> campaigns() const {
        std::vector<CampaignData> list;
        // Needs a running service for its address, so tests assert on it before they call this.
        for (int i = 0; i < 3; ++i) list.push_back(campaign(100 + i, service->baseUrl() + "/videos/" + kClips[i]));
        return list;
    }
    // Frames until `done`, at most 20 s of wall-clock time.
    bool pump(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Where the download of clip i is expected; for i = 1 that is
    // game/veltoads/101/paper-planes-duel.mp4.
    fs::path video(int i) const { return folder.path() / "game/veltoads" / std::to_string(100 + i) / kClips[i]; }
};

TEST_F(VeltoAdsServiceTest, EachCampaignArrivesByteForByteAndIsReusedAtTheNextLaunch) {
    ASSERT_TRUE(service);
    launch();
    velto->Initialize(campaigns());
    for (int i = 0; i < 3; ++i) {
        // One campaign is prepared at a time, in the order of the list. Showing and hiding the ad
        // moves on to the next, so round i checks clip i.
        ASSERT_TRUE(pump([&] { return velto->IsSpotlightAdAvailable(); })) << i;
        const std::string served = readFile(fs::path(engine::Resources::root()) / "ProjectService/videos" / kClips[i]);
        EXPECT_EQ(sha256(readFile(video(i))), sha256(served)) << kClips[i];
        velto->ShowSpotlightAd(); // and the next one prepares
        velto->HideSpotlightAd();
    }

    launch();
    // The first launch logged its downloads; they must not count against the second.
    capture.clear();
    velto->Initialize(campaigns());
    for (int i = 0; i < 3; ++i) {
        // No pump here: a video already on disk must be ready without a single frame or transfer,
        // directly after Initialize and after each ad shown.
        EXPECT_TRUE(velto->IsSpotlightAdAvailable()) << i;
        EXPECT_EQ(engine::HttpClient::get().activeCount(), 0);
        velto->ShowSpotlightAd();
    }
    EXPECT_FALSE(capture.contains("Downloading from CDN"));
    EXPECT_FALSE(capture.contains("Deleting old video file"));
}

TEST_F(VeltoAdsServiceTest, TheServicesFaultsNeverLeaveAReadyCampaign) {
    ASSERT_TRUE(service);
    for (const char* fault : {"cut", "error:404", "error:500", "down"}) {
        SCOPED_TRACE(fault);
        // Each round ends with a finished download, which the next would find and play, so the
        // folder is emptied first.
        fs::remove_all(folder.path() / "game");
        fs::create_directories(folder.path() / "game");
        service->setFault(*project_service::FaultProfile::parse(fault));
        capture.clear();
        launch();
        velto->Initialize(campaigns());
        // Waits for the failure itself; the capture was cleared for this round, so the message
        // cannot be an earlier one.
        ASSERT_TRUE(pump([&] { return capture.contains("Error while downloading video file: "); }));
        EXPECT_FALSE(velto->IsSpotlightAdAvailable());
        EXPECT_FALSE(velto->isSpotlightRequestInQueue);
        // is_empty throws for a missing path, so the campaign's folder must still exist, with
        // nothing in it. After "cut" this means that the part already received was deleted.
        EXPECT_TRUE(fs::is_empty(video(0).parent_path())) << "no video and no temporary file";
        // Once the service is well again the retry brings the video.
        service->setFault(project_service::FaultProfile{});
        // Lets the retry's delay pass on the virtual clock; the pump then gives the transfer real
        // time.
        engine.runFor(5.1);
        ASSERT_TRUE(pump([&] { return velto->IsSpotlightAdAvailable(); }));
        EXPECT_EQ(readFile(video(0)), readFile(fs::path(engine::Resources::root()) / "ProjectService/videos" / kClips[0]));
    }
}

// The child side of the kill test: a game that downloads until it is killed.
TEST_F(VeltoAdsServiceTest, DISABLED_DownloadUntilKilled) {
    const char* dir = std::getenv("VELTO_KILL_DIR");
    const char* url = std::getenv("VELTO_KILL_URL");
    ASSERT_TRUE(dir && url);
    // Replaces the fixture's own folder with the parent's, where the parent can watch the download
    // grow and where the files outlive this process.
    engine::DataFolder::setPath(dir);
    launch();
    velto->Initialize(std::vector<CampaignData>{campaign(7, url)});
    // The condition never holds, so this downloads until the parent kills it; pump's 20 s limit
    // ends the process if that does not happen.
    pump([] { return false; });
}

// Serves a large clip, starts this same program again as a child that downloads it, and kills the
// child partway. A second launch in this process then has to sweep the remains and fetch the clip
// whole.
TEST(VeltoAdsKillTest, ADownloadKilledMidwayIsNeitherPlayedNorKept) {
    // A sample clip grown to 8 MB by a trailing "free" box, so it still plays once whole.
    std::string full = readFile(fs::path(engine::Resources::root()) / "ProjectService/videos/marble-rush.mp4");
    // The box is 4 bytes of length, 4 of type and pad - 8 zeros, pad bytes in all, which brings
    // the file to exactly 8 MiB. The clip must be at least 8 bytes shorter than that.
    const std::uint32_t pad = (8u << 20) - std::uint32_t(full.size());
    // Box lengths in MP4 are big-endian, so the highest byte goes first.
    for (int shift : {24, 16, 8, 0}) full += char((pad >> shift) & 0xff);
    full += "free" + std::string(pad - 8, '\0');
    std::atomic<bool> stall{true};
    std::atomic<int> requests{0};
    httplib::Server server;
    server.Get("/big.mp4", [&](const httplib::Request&, httplib::Response& res) {
        // Holds up the first request alone. Once `stall` is false nothing is held, so the second
        // launch gets the whole body.
        const bool stalls = stall && requests++ == 0;
        // `stalls` is copied because the provider runs after this handler has returned; what it
        // takes by reference lives until the end of the test.
        res.set_content_provider(full.size(), "video/mp4", [&, stalls](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            // Stops after 256 KiB while the parent waits for 128 KiB on disk, which leaves room
            // for data still buffered on the way.
            if (stalls && offset >= 256 * 1024) {
                // Hold the connection open mid-body until the test is over.
                while (stall) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return false;
            }
            // At most 64 KiB a call; the minimum keeps the last piece inside the string.
            sink.write(full.data() + offset, std::min<std::size_t>(64 * 1024, full.size() - offset));
            return true;
        });
    });
    // The system picks a free port, and it is known here, before the address for the child is
    // built.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    engine::test::TempFolder folder;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/big.mp4";
    const fs::path campaignDir = folder.path() / "veltoads/7";

    // The child replaces itself through exec at once, because fork copies only the calling thread
    // and the server's thread would be missing there.
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("VELTO_KILL_DIR", folder.path().c_str(), 1);
        ::setenv("VELTO_KILL_URL", url.c_str(), 1);
        ::execl("/proc/self/exe", "flow_tests", "--gtest_also_run_disabled_tests",
                "--gtest_filter=VeltoAdsServiceTest.DISABLED_DownloadUntilKilled", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // fork returns -1 on failure, and kill(-1, ...) would signal every process this one may
    // signal, so the test must not go on.
    ASSERT_GT(child, 0);
    // Wait until the child's temporary file holds part of the body, then kill it.
    fs::path partial;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (partial.empty() && std::chrono::steady_clock::now() < end) {
        std::error_code ec;
        // The error code form gives an empty range, not an exception, while the child has not yet
        // made the folder.
        for (const auto& e : fs::directory_iterator(campaignDir, ec))
            if (e.path().filename().string().rfind(".big.mp4.part-", 0) == 0 && fs::file_size(e.path(), ec) >= 128 * 1024)
                partial = e.path();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_FALSE(partial.empty()) << "the child never started its download";
    // Confirms that the signal ended the child; had exec failed it would have exited with 127.
    EXPECT_TRUE(WIFSIGNALED(status));
    // The final name must not exist yet: an unfinished body lives under its temporary name only.
    EXPECT_FALSE(fs::exists(campaignDir / "big.mp4"));
    // Lets the held provider return and the next request run through. It must come before
    // server.stop(), as the provider would otherwise wait on.
    stall = false;

    {
        // The block ends the second launch's engine, capture and guard before the server stops.
        testsupport::ProcessStateGuard guard;
        engine::LogCapture capture;
        engine::Engine engine(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
        engine::DataFolder::setPath(folder.path());
        shared::SharedUtils::EnableLogs = true;
        auto* velto = engine::createObject("Adwick")->addComponent<AW_VeltoAds>();
        velto->Initialize(std::vector<CampaignData>{campaign(7, url)});
        // Checked before any frame runs, so the sweep has to happen while the component is created
        // or initialised.
        EXPECT_FALSE(fs::exists(partial)) << "the unfinished download is swept";
        EXPECT_FALSE(velto->IsSpotlightAdAvailable());
        EXPECT_TRUE(capture.contains("Video file not found. Downloading from CDN."));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!velto->IsSpotlightAdAvailable() && std::chrono::steady_clock::now() < until) {
            engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(velto->IsSpotlightAdAvailable());
        EXPECT_EQ(readFile(campaignDir / "big.mp4"), full);
        engine::HttpClient::get().setTransport(nullptr);
        engine::DataFolder::setPath({});
    }
    // Makes listen_after_bind return so that the join can finish; a thread destroyed unjoined
    // would end the program.
    server.stop();
    serving.join();
}

} // namespace
