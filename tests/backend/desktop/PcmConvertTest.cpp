// Engine clips' float PCM converted to the bytes the mixer plays.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "backend/desktop/audio/PcmConvert.h"

using namespace backend::desktop;

namespace {

// Feeds small hand-made float clips to convertPcm and checks the bytes that come back for a given
// device format. Each call passes the samples, their channel count, their rate and the device's
// format, and samplesOf turns the returned bytes back into typed samples. The tests cover
// clipping, channel spreading, resampling and input that yields nothing. They share only
// constants, so they can run in any order.
template <class T>
std::vector<T> samplesOf(const std::vector<std::uint8_t>& bytes) {
    // The division drops bytes that make no whole sample: 5 bytes read as 16-bit give 2 samples. A
    // test that cares about the exact size must check the bytes themselves.
    std::vector<T> out(bytes.size() / sizeof(T));
    // Copying avoids reading a byte buffer through a T pointer; T must be trivially copyable.
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
    return out;
}

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(PcmConvertTest, OutOfRangeSamplesClipAndBrokenOnesFallSilent) {
    // The device's own format: no SDL conversion, so only the clean-up shows.
    const DeviceFormat f32Mono{44100, AUDIO_F32SYS, 1};
    // Finite samples past the range clip to the nearer end, so -3 gives -1, but NaN and both
    // infinities become 0.
    const std::vector<float> in = {0.5f, 2.0f, -3.0f, kNan, kInf, -kInf, -0.25f, 1.0f};
    const auto out = samplesOf<float>(convertPcm(in, 1, 44100, f32Mono));
    const std::vector<float> expected = {0.5f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f, -0.25f, 1.0f};
    EXPECT_EQ(out, expected);
}

TEST(PcmConvertTest, MonoBecomesStereo16BitWithBothSidesAlike) {
    const DeviceFormat device{44100, AUDIO_S16SYS, 2};
    const std::vector<float> in = {0.0f, 0.5f, 1.0f, -1.0f, 4.0f, -4.0f, kNan, -0.5f};
    const auto bytes = convertPcm(in, 1, 44100, device);
    // 8 frames of two 2-byte samples make 32 bytes. Stopping here on a mismatch protects the
    // indexing below.
    ASSERT_EQ(bytes.size(), in.size() * 2 * sizeof(std::int16_t)) << "two 16-bit channels per frame";
    const auto out = samplesOf<std::int16_t>(bytes);
    for (std::size_t frame = 0; frame < in.size(); ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        EXPECT_EQ(out[frame * 2], out[frame * 2 + 1]);
    }
    EXPECT_EQ(out[0], 0);
    // Frame n starts at out[2n], so out[2] is the 0.5 sample: half of 32768 is 16384, with 2 steps
    // allowed for rounding.
    EXPECT_NEAR(out[2], 16384, 2);
    EXPECT_GE(out[4], 32766);
    EXPECT_LE(out[6], -32767);
    EXPECT_EQ(out[8], out[4]) << "a sample past full scale clips to full scale, not wraps";
    EXPECT_EQ(out[10], out[6]);
    EXPECT_EQ(out[12], 0);
    EXPECT_NEAR(out[14], -16384, 2);
}

TEST(PcmConvertTest, StereoClipsKeepTheirSidesAndDropAPartialFrame) {
    const DeviceFormat device{44100, AUDIO_S16SYS, 2};
    // Left up, right down; the odd last sample belongs to no whole frame.
    const std::vector<float> in = {0.5f, -0.5f, 0.25f, -0.25f, 0.9f};
    const auto out = samplesOf<std::int16_t>(convertPcm(in, 2, 44100, device));
    // Five samples in two channels make two whole frames, so four samples come out.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_GT(out[0], 0);
    EXPECT_LT(out[1], 0);
    EXPECT_GT(out[2], 0);
    EXPECT_LT(out[3], 0);
    EXPECT_GT(out[0], out[2]);
}

TEST(PcmConvertTest, ResamplingKeepsTheClipsDuration) {
    const DeviceFormat device{44100, AUDIO_S16SYS, 2};
    const int frames = 2205; // 0.1 s at 22.05 kHz
    std::vector<float> tone(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) tone[std::size_t(i)] = 0.5f * std::sin(float(i) * 0.1f);
    const auto bytes = convertPcm(tone, 1, 22050, device);
    // At 4 bytes a frame, 0.1 s is 4410 frames or 17640 bytes. The tolerance of 0.002 s allows
    // about 88 frames either way.
    const double seconds = double(bytes.size()) / (2 * sizeof(std::int16_t)) / device.frequency;
    EXPECT_NEAR(seconds, 0.1, 0.002);
    const auto out = samplesOf<std::int16_t>(bytes);
    std::int16_t peak = 0;
    for (std::int16_t s : out) peak = std::max<std::int16_t>(peak, std::int16_t(std::abs(s)));
    // The 0.5 amplitude peaks near 16384, so the two bounds catch both a lost tone and a doubled
    // one.
    EXPECT_GT(peak, 12000) << "the tone survived the resampler";
    EXPECT_LT(peak, 20000);
}

TEST(PcmConvertTest, NothingToPlayGivesNoBytes) {
    const DeviceFormat device{44100, AUDIO_S16SYS, 2};
    EXPECT_TRUE(convertPcm({}, 1, 44100, device).empty());
    EXPECT_TRUE(convertPcm({0.5f}, 0, 44100, device).empty());
    EXPECT_TRUE(convertPcm({0.5f}, 1, 0, device).empty());
    EXPECT_TRUE(convertPcm({0.5f}, 2, 44100, device).empty()) << "less than one frame";
    EXPECT_TRUE(convertPcm({0.5f, 0.5f}, 1, 44100, DeviceFormat{44100, 0, 2}).empty()) << "an unknown device format";
}

} // namespace
