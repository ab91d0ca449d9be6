// The video layer on the project's own sample clips (480×270, 30 frames per
// second, 4 s): decoding, refusals, and playback on the virtual clock, where
// every frame the time calls for is shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "engine/EngineFixture.h"
#include "engine/core/Objects.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempFolder.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"

namespace {

using engine::VideoDecoder;
using engine::VideoPlayer;

// Builds the path under the resource root. lexically_normal folds "." and ".." parts by text
// alone, so a missing clip shows up when it is opened, not here.
std::string sampleClip() {
    return (std::filesystem::path(engine::Resources::root()) / "ProjectService/videos/marble-rush.mp4").lexically_normal().string();
}

// Folds the bytes into a 64-bit hash, xor first and multiply after, as FNV-1a does, so their order
// counts as well as their values. Unsigned overflow simply wraps, and results are compared only
// with each other.
std::uint64_t checksum(const std::vector<std::uint8_t>& pixels) {
    return std::accumulate(pixels.begin(), pixels.end(), std::uint64_t(1469598103934665603ull),
                           [](std::uint64_t h, std::uint8_t b) { return (h ^ b) * 1099511628211ull; });
}

TEST(VideoDecoderTest, DecodesEveryFrameOfTheSampleInOrder) {
    std::string error;
    auto decoder = VideoDecoder::open(sampleClip(), nullptr, error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(decoder->width(), 480);
    EXPECT_EQ(decoder->height(), 270);
    EXPECT_NEAR(decoder->frameRate(), 30, 0.01);
    engine::VideoFrame frame;
    int frames = 0;
    // Starts below zero so that a first frame at 0 s passes the strictly-greater check.
    double last = -1;
    std::uint64_t first = 0, later = 0;
    while (decoder->next(frame, error) == VideoDecoder::Next::Frame) {
        EXPECT_GT(frame.seconds, last);
        last = frame.seconds;
        // Four bytes a pixel and no padding between rows: 480 * 270 * 4 = 518400 bytes.
        ASSERT_EQ(frame.rgba.size(), 480u * 270u * 4u);
        if (frames == 0) first = checksum(frame.rgba);
        if (frames == 60) later = checksum(frame.rgba);
        ++frames;
    }
    // The loop ends on any result other than a frame, a failure included; the empty error tells
    // the end of the clip from a failure.
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(frames, 120);
    // The frames count from 0, so the 120th is shown at 119 / 30 = 3.97 s, not at 4 s.
    EXPECT_NEAR(last, 119.0 / 30, 0.01);
    EXPECT_NE(first, later); // the pattern moves
}

// refusal judges the source string and returns a reason, or an empty string when it accepts. The
// accepted examples need not exist or answer, since nothing is opened here.
TEST(VideoDecoderTest, RefusesSourcesItMustNotOpen) {
    struct Case {
        const char* source;
        bool refused;
    } cases[] = {
        {"relative/clip.mp4", true}, {"file:///etc/passwd", true}, {"ftp://host/clip.mp4", true},
        {"concat:/a.mp4|/b.mp4", true}, {"/tmp/clip\n.mp4", true}, {"", true},
        {"/tmp/clip.mp4", false}, {"https://cdn.example/clip.mp4", false}, {"http://127.0.0.1:1/c.mp4", false},
    };
    for (const Case& c : cases) EXPECT_EQ(!VideoDecoder::refusal(c.source).empty(), c.refused) << c.source;
}

TEST(VideoDecoderTest, AFileThatIsNoVideoFailsToOpen) {
    engine::test::TempFolder folder;
    const auto page = folder.path() / "clip.mp4";
    // The unnamed stream closes at the end of the statement, so the bytes are written out before
    // the decoder opens the file.
    std::ofstream(page) << "<html><body>404 Not Found</body></html>";
    std::string error;
    EXPECT_FALSE(VideoDecoder::open(page.string(), nullptr, error));
    EXPECT_FALSE(error.empty());
}

TEST(VideoDecoderTest, PlayCheckTakesOnlyAWholeVideo) {
    engine::test::TempFolder folder;
    std::ifstream in(sampleClip(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string clip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The cuts below need a clip longer than each of them; with an empty one, clip.size() - 2000
    // would wrap around to a huge number.
    ASSERT_GT(clip.size(), 10000u);
    struct Case {
        const char* what;
        std::string bytes;
        bool plays;
    };
    const Case cases[] = {
        {"the whole clip", clip, true},
        {"cut inside its header", clip.substr(0, 600), false},
        {"the header and no pictures", clip.substr(0, 1900), false},
        {"cut halfway (it opens and shows a first picture)", clip.substr(0, clip.size() / 2), false},
        {"cut short by a few bytes", clip.substr(0, clip.size() - 2000), false},
        {"zeros", std::string(clip.size(), '\0'), false},
        {"a web page", "<html><body>Not here</body></html>", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = folder.path() / "clip.mp4";
        // Every case reuses the one path, so the file is truncated first: a short case must not
        // keep the tail of the longer one before it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        const std::string why = VideoDecoder::playCheck(file.string());
        EXPECT_EQ(why.empty(), c.plays) << why;
    }
}

// Plays into a texture the test can read back, and records ends and errors so that a test can also
// assert that neither came.
class VideoPlayerTest : public enginetest::EngineFixture {
protected:
    std::shared_ptr<engine::RenderTexture> texture = std::make_shared<engine::RenderTexture>(480, 270);
    VideoPlayer* player = nullptr;
    int ends = 0;
    std::vector<std::string> errors;

    VideoPlayerTest() {
        engine::SceneObject* o = engine::createObject("Player");
        player = o->addComponent<VideoPlayer>();
        player->setTargetTexture(texture);
        player->loopPointReached.add([this](VideoPlayer&) { ++ends; });
        player->errorReceived.add([this](VideoPlayer&, const std::string& e) { errors.push_back(e); });
    }
};

TEST_F(VideoPlayerTest, FramesAdvanceWithTheVirtualClockAndStopOnTheLast) {
    player->setUrl(sampleClip());
    player->play();
    engine.runFrames(frames(1.0));
    // One second at 30 frames per second, from the first frame on.
    EXPECT_NEAR(double(player->frameCount()), 30, 1);
    ASSERT_TRUE(texture->created());
    EXPECT_EQ(texture->width(), 480);
    const std::uint64_t atOne = checksum(texture->pixels());
    engine.runFrames(frames(1.0));
    EXPECT_NEAR(double(player->frameCount()), 60, 1);
    // A changed checksum shows that new pixels reached the texture, not just that the counter went
    // up.
    EXPECT_NE(checksum(texture->pixels()), atOne);

    // 1 + 1 + 2.5 = 4.5 s is past the clip's 4 s, so the end has come and the extra half second
    // must add neither a frame nor a second end.
    engine.runFrames(frames(2.5));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->frameCount(), 120u);
    EXPECT_TRUE(texture->created()); // the last frame stays
    EXPECT_TRUE(errors.empty());
}

TEST_F(VideoPlayerTest, PlaysInRealTimeWhateverTheTimeScale) {
    // At scale 0 the scaled time stands still, so the 30 frames can come only from unscaled time.
    engine::Time::setTimeScale(0);
    player->setUrl(sampleClip());
    player->play();
    engine.runFrames(frames(1.0));
    EXPECT_NEAR(double(player->frameCount()), 30, 1);
    engine::Time::setTimeScale(1);
}

TEST_F(VideoPlayerTest, LoopingStartsAgainWithoutAnEnd) {
    player->setLooping(true);
    player->setUrl(sampleClip());
    player->play();
    // Nine seconds take the 4 s clip past its end twice, at about 4 s and 8 s; while looping,
    // loopPointReached must stay silent both times.
    engine.runFrames(frames(9.0));
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(VideoPlayerTest, UnplayableSourcesAreLoggedAndReported) {
    engine::test::TempFolder folder;
    std::ofstream(folder.path() / "page.mp4") << "<html>500 Internal Server Error</html>";
    // Three ways to fail: no such file, a file that is no video, and a scheme that refusal turns
    // down.
    for (const std::string& source : {(folder.path() / "missing.mp4").string(), (folder.path() / "page.mp4").string(),
                                     std::string("ftp://example.com/x.mp4")}) {
        // A new capture and a cleared list for each source, so that an earlier source's report
        // cannot satisfy the checks.
        engine::LogCapture capture;
        errors.clear();
        player->setUrl(source);
        player->play();
        engine.runFrames(3);
        EXPECT_EQ(errors.size(), 1u) << source;
        EXPECT_FALSE(player->isPlaying());
        EXPECT_TRUE(capture.contains("Video: cannot play")) << source;
    }
    EXPECT_EQ(ends, 0);
}

TEST_F(VideoPlayerTest, StopsWhenItsObjectIsDeactivatedOrDestroyed) {
    player->setUrl(sampleClip());
    player->play();
    engine.runFrames(10);
    player->object().setActive(false);
    // Checked before another frame runs: deactivating has to stop playback at once.
    EXPECT_FALSE(player->isPlaying());
    player->object().setActive(true);
    // Playback is started again so that the destruction below happens in the middle of it.
    player->play();
    engine.runFrames(10);
    engine::destroy(&player->object());
    engine.runFrames(2); // the worker is joined with the component, no frame arrives after
    EXPECT_EQ(ends, 0);
}

} // namespace
namespace {
// Calls play() from inside the player's own end event. The second run must start at the beginning
// and last the full 4 s, without being ended by what is left of the first.
TEST_F(VideoPlayerTest, AVideoStartedFromTheEndOfAnotherPlaysWhole) {
    player->setUrl(sampleClip());
    double secondStart = -1;
    player->loopPointReached.add([&](VideoPlayer& p) {
        // Restarts once only; without the check each end would start another run and the player
        // would never come to rest.
        if (secondStart < 0) {
            secondStart = engine::Time::unscaledTime();
            p.play();
        }
    });
    player->play();
    engine.runFor(4.2);
    ASSERT_GT(secondStart, 0);
    EXPECT_EQ(ends, 1);
    // Now at 4.2 + 3.5 = 7.7 s. The second run began at about 4 s and ends at about 8 s, so one
    // that was cut short would show here as a second end.
    engine.runFor(3.5);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(player->isPlaying());
    // 8.4 s in all, past the end of the second run.
    engine.runFor(0.7);
    EXPECT_EQ(ends, 2);
}
} // namespace
