#pragma once
// The window's size and fullscreen state as remembered in the preferences
// between runs. Unusable stored values fall back to the defaults.

namespace backend::desktop {

struct WindowSettings {
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    static constexpr int kMinSide = 320;
    static constexpr int kMaxSide = 16384;

    int width = kDefaultWidth;
    int height = kDefaultHeight;
    bool fullscreen = false;

    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

inline constexpr const char* kWindowWidthKey = "WindowWidth";
inline constexpr const char* kWindowHeightKey = "WindowHeight";
inline constexpr const char* kWindowFullscreenKey = "WindowFullscreen";

WindowSettings loadWindowSettings();
// Writes only keys whose value changed, so an unchanged window never dirties the store.
void saveWindowSettings(const WindowSettings& settings);

} // namespace backend::desktop
