/*
 * Copies whole frames row by row into a tightly packed buffer, dropping any stride padding;
 * invalid input leaves pixels and version as they were.
 */
#include "engine/render/RenderTexture.h"

#include <cstring>

namespace engine {

void RenderTexture::write(int width, int height, const std::uint8_t* rgba, int stride) {
    if (width <= 0 || height <= 0 || !rgba) return;
    m_width = width;
    m_height = height;
    const std::size_t row = std::size_t(width) * 4;
    m_pixels.resize(row * std::size_t(height));
    for (int y = 0; y < height; ++y) std::memcpy(m_pixels.data() + row * std::size_t(y), rgba + std::size_t(stride) * std::size_t(y), row);
    ++m_version;
}

void RenderTexture::release() {
    // Swapping with an empty vector frees the capacity, which clear() would keep.
    std::vector<std::uint8_t>().swap(m_pixels);
    ++m_version;
}

} // namespace engine
