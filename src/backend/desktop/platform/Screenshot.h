#pragma once
// Reading the frame back from OpenGL and saving it as PNG.

#include <cstdint>
#include <string>
#include <vector>

namespace backend::desktop {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // top row first
};

// OpenGL rows start at the bottom; images start at the top.
void flipRows(std::vector<std::uint8_t>& rgba, int width, int height);

// The current read buffer (the back buffer, before the swap), top row first.
Image readFramebuffer(int width, int height);

// False (logged) when the file cannot be written.
bool writePng(const std::string& path, const Image& image);

} // namespace backend::desktop
