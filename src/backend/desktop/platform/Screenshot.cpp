/*
 * Reads the back buffer into an RGBA image and writes it out as PNG. readFramebuffer() needs a
 * current GL context and has to run after drawing but before the swap. An unusable size gives an
 * empty image, which writePng() refuses, so a caller can pass the result straight on.
 */
#include "backend/desktop/platform/Screenshot.h"

#include <algorithm>
#include <filesystem>

#include <stb_image_write.h>

#include "backend/desktop/render/GlHeaders.h"
#include "engine/platform/Log.h"

namespace backend::desktop {

void flipRows(std::vector<std::uint8_t>& rgba, int width, int height) {
    const std::size_t stride = std::size_t(width) * 4;
    // A buffer too short for the given size is left untouched, since the swaps would run past its
    // end.
    if (width <= 0 || height <= 1 || rgba.size() < stride * std::size_t(height)) return;
    // Swaps rows from both ends towards the middle: with 5 rows, 0 and 4 then 1 and 3 change
    // places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        auto top = rgba.begin() + std::ptrdiff_t(std::size_t(y) * stride);
        auto bottom = rgba.begin() + std::ptrdiff_t(std::size_t(height - 1 - y) * stride);
        std::swap_ranges(top, top + std::ptrdiff_t(stride), bottom);
    }
}

Image readFramebuffer(int width, int height) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    // Rows are packed without padding, to match a buffer of exactly width * height * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    flipRows(image.rgba, width, height);
    // The window has no alpha to speak of: save it opaque.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool writePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < std::size_t(image.width) * std::size_t(image.height) * 4) {
        engine::Log::error("Screenshot: there is no image to write to " + path);
        return false;
    }
    // Only into a folder that exists: a mistyped path must not leave new folders behind.
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent and goes into the working directory. The error code overload
    // makes a failed lookup count as no folder instead of throwing.
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
        engine::Log::error("Screenshot: the folder " + parent.string() + " does not exist; nothing was written");
        return false;
    }
    // The last argument is the distance between rows in bytes; the result is zero on failure.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        engine::Log::error("Screenshot: could not write " + path);
        return false;
    }
    engine::Log::info("Screenshot written to " + path);
    return true;
}

} // namespace backend::desktop
