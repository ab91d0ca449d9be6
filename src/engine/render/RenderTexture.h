#pragma once
// Pixels a component draws into and the UI shows (a video frame, say): RGBA,
// 8 bits a channel, top row first. The version changes with every write, so
// a renderer uploads only what changed. Main thread only.

#include <cstdint>
#include <vector>

namespace engine {

class RenderTexture {
public:
    RenderTexture() = default;
    RenderTexture(int width, int height) : m_width(width), m_height(height) {}

    // The size asked for; the content may have another until the first write.
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Holds pixels (written since construction or the last release).
    bool created() const { return !m_pixels.empty(); }
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
    std::uint64_t version() const { return m_version; }

    // Takes a whole frame of width × height pixels, rows `stride` bytes apart.
    void write(int width, int height, const std::uint8_t* rgba, int stride);
    // Discards the content and its memory; the texture shows nothing until written again.
    void release();

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
    std::uint64_t m_version = 0;
};

} // namespace engine
