#pragma once
// DejaVu Sans baked by Dear ImGui at a few sizes; a text is drawn from the
// smallest baked size at least as large as it needs, so glyphs are scaled
// down (sharp) rather than up (blurry). Falls back to ImGui's built-in font
// when the font file is missing.

#include <string>
#include <vector>

struct ImFont;

namespace backend::desktop {

class UiFonts {
public:
    // Into the current ImGui context's atlas; false when the fallback is used.
    bool load(const std::string& path);
    // Never null after load().
    ImFont* pick(float pixelSize) const;

private:
    std::vector<std::pair<float, ImFont*>> m_fonts; // ascending sizes
};

} // namespace backend::desktop
