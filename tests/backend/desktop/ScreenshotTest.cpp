// Frames read back from OpenGL come bottom row first; PNGs want the top first.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "backend/desktop/platform/Screenshot.h"
#include "backend/desktop/DesktopTestSupport.h"

using namespace backend::desktop;

namespace {

// Every pixel's red channel names its row, green its column.
Image rowsImage(int width, int height) {
    Image image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Four bytes a pixel, added in row order. The values fit a byte up to y = 6 and x = 4
            // (both 240); larger ones would wrap.
            image.rgba.insert(image.rgba.end(), {std::uint8_t(y * 40), std::uint8_t(x * 60), 7, 255});
        }
    }
    return image;
}

// One pixel is enough to identify a row, because red is the same across it.
std::uint8_t rowOf(const Image& image, int y) { return image.rgba[std::size_t(y * image.width * 4)]; }

TEST(ScreenshotTest, FlippingReversesTheRowsAndKeepsEachRowIntact) {
    // Height 1 has nothing to swap, and odd heights have a middle row that must stay put.
    for (const int height : {1, 2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << "height " << height);
        Image image = rowsImage(3, height);
        const std::vector<std::uint8_t> original = image.rgba;
        flipRows(image.rgba, image.width, image.height);
        for (int y = 0; y < height; ++y) {
            // At height 3 the rows read 80, 40, 0 from the top after the flip.
            EXPECT_EQ(rowOf(image, y), std::uint8_t((height - 1 - y) * 40));
            for (int x = 0; x < image.width; ++x) EXPECT_EQ(image.rgba[std::size_t((y * image.width + x) * 4 + 1)], x * 60);
        }
        flipRows(image.rgba, image.width, image.height);
        EXPECT_EQ(image.rgba, original);
    }
    // A buffer shorter than the size it claims is left alone rather than overrun.
    std::vector<std::uint8_t> shortBuffer(3 * 4 * 2, 1);
    // The buffer holds two rows of 3 pixels, 24 bytes, while 3 x 3 needs 36. The marked first byte
    // would move if any swap with the top row took place.
    shortBuffer[0] = 9;
    flipRows(shortBuffer, 3, 3);
    EXPECT_EQ(shortBuffer[0], 9);
}

TEST(ScreenshotTest, APngRoundTrips) {
    const auto dir = desktoptest::freshDataFolder("ScreenshotTest");
    const std::string path = (dir / "shot.png").string();
    const Image image = rowsImage(5, 4);
    ASSERT_TRUE(writePng(path, image));

    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the decoded size is w *
    // h * 4.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 4);
    // Copied out so that the decoder's buffer can be freed before the comparison.
    const std::vector<std::uint8_t> read(pixels, pixels + std::size_t(w * h * 4));
    stbi_image_free(pixels);
    EXPECT_EQ(read, image.rgba) << "the file's first row is the image's first row";
}

TEST(ScreenshotTest, NothingToWriteOrNowhereToWriteItFails) {
    const auto dir = desktoptest::freshDataFolder("ScreenshotFailures");
    EXPECT_FALSE(writePng((dir / "empty.png").string(), Image{}));
    Image truncated = rowsImage(4, 4);
    // A 4 x 4 image needs 64 bytes; with 10 the write must fail and leave no file behind.
    truncated.rgba.resize(10);
    EXPECT_FALSE(writePng((dir / "truncated.png").string(), truncated));
    EXPECT_FALSE(std::filesystem::exists(dir / "truncated.png"));

    // The temporary stream closes at the end of the statement, so a plain file stands where the
    // next path needs a folder.
    std::ofstream(dir / "file") << "not a folder";
    EXPECT_FALSE(writePng((dir / "file" / "shot.png").string(), rowsImage(2, 2)));
    EXPECT_FALSE(writePng((dir / "missing" / "deep" / "shot.png").string(), rowsImage(2, 2)));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing")) << "no folder is made for it";
}

} // namespace
