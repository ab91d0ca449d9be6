/*
 * Loads and saves the window's size and fullscreen flag through the preferences, checking the size
 * both ways.
 */
#include "backend/desktop/platform/WindowSettings.h"

#include "engine/platform/Preferences.h"

namespace backend::desktop {

using engine::Preferences;

WindowSettings loadWindowSettings() {
    WindowSettings s;
    const int w = Preferences::getInt(kWindowWidthKey, s.width);
    const int h = Preferences::getInt(kWindowHeightKey, s.height);
    // Width and height go together: one bad side means the pair is not trusted.
    if (w >= WindowSettings::kMinSide && w <= WindowSettings::kMaxSide && h >= WindowSettings::kMinSide &&
        h <= WindowSettings::kMaxSide) {
        // Otherwise both sides keep their defaults.
        s.width = w;
        s.height = h;
    }
    s.fullscreen = Preferences::getInt(kWindowFullscreenKey, 0) != 0;
    return s;
}

void saveWindowSettings(const WindowSettings& s) {
    auto put = [](const char* key, int value) {
        // Writes only what is missing or different. The fallback value + 1 differs from value, so
        // falling back to it also leads to a write.
        if (!Preferences::hasKey(key) || Preferences::getInt(key, value + 1) != value) Preferences::setInt(key, value);
    };
    // A size below the minimum leaves the stored pair as it is; the fullscreen flag is saved
    // regardless.
    if (s.width >= WindowSettings::kMinSide && s.height >= WindowSettings::kMinSide) {
        put(kWindowWidthKey, s.width);
        put(kWindowHeightKey, s.height);
    }
    put(kWindowFullscreenKey, s.fullscreen ? 1 : 0);
}

} // namespace backend::desktop
