#pragma once
// Shared by the desktop tests: a private data folder, the environment for
// rendering without a screen, and image measures.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "backend/desktop/platform/Screenshot.h"
#include "engine/platform/DataFolder.h"

namespace desktoptest {

// A fresh data folder per test, so preferences and saves never touch the
// user's; the process's folder of them goes when the process ends.
inline std::filesystem::path freshDataFolder(const std::string& name) {
    struct ProcessFolder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("spintops-desktop-tests-" + std::to_string(::getpid()));
        ~ProcessFolder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const ProcessFolder root;
    const auto dir = root.path / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::DataFolder::setPath(dir);
    return dir;
}

// Without an X or Wayland display, SDL's EGL offscreen driver can still give
// a GL context; audio never needs a sound card in tests.
inline void useHeadlessDrivers() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(display && *display) && !(wayland && *wayland)) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

struct ImageMeasures {
    double lumaVariance = 0;
    std::size_t distinctColours = 0; // after dropping the low 3 bits of each channel
};

inline ImageMeasures measure(const backend::desktop::Image& image) {
    ImageMeasures m;
    const std::size_t n = std::size_t(image.width) * std::size_t(image.height);
    if (n == 0) return m;
    double sum = 0, sum2 = 0;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = &image.rgba[i * 4];
        const double y = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        sum += y;
        sum2 += y * y;
        colours.insert((std::uint32_t(p[0] >> 3) << 10) | (std::uint32_t(p[1] >> 3) << 5) | std::uint32_t(p[2] >> 3));
    }
    const double mean = sum / double(n);
    m.lumaVariance = sum2 / double(n) - mean * mean;
    m.distinctColours = colours.size();
    return m;
}

// Pixels whose colour differs by more than `threshold` in some channel.
inline std::size_t differingPixels(const backend::desktop::Image& a, const backend::desktop::Image& b, int threshold = 24) {
    if (a.width != b.width || a.height != b.height) return std::size_t(-1);
    std::size_t count = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a.rgba[i + std::size_t(c)]) - int(b.rgba[i + std::size_t(c)])) > threshold) {
                ++count;
                break;
            }
        }
    }
    return count;
}

} // namespace desktoptest
