/*
 * Bakes the UI font into ImGui's atlas at several sizes and picks one of them for each requested
 * pixel size.
 */
#include "backend/desktop/ui/UiFonts.h"

#include <filesystem>

#include <imgui.h>

#include "engine/platform/Log.h"

namespace backend::desktop {

bool UiFonts::load(const std::string& path) {
    ImGuiIO& io = ImGui::GetIO();
    m_fonts.clear();
    // With an error_code a failing file check gives false instead of throwing.
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
        // Latin-1 plus punctuation (single angle quotes included), arrows, the
        // multiplication and close crosses and a few symbols the HUD may use.
        static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2039, 0x203A, 0x2190, 0x2193,
                                          0x2605, 0x2606, 0x2715, 0x2715, 0};
        // Both tables are static because ImGui keeps the pointer and reads the ranges when the
        // atlas is built; the zero ends the list.
        static const ImWchar kLargeRanges[] = {0x0020, 0x007E, 0};
        // Must stay in ascending order, as pick() stops at the first size that fits.
        const struct {
            float size;
            const ImWchar* ranges;
        } sizes[] = {{18, kRanges}, {36, kRanges}, {72, kRanges}, {150, kLargeRanges}};
        for (const auto& s : sizes) {
            ImFontConfig config;
            config.OversampleH = 1;
            config.OversampleV = 1;
            config.PixelSnapH = true;
            if (ImFont* f = io.Fonts->AddFontFromFileTTF(path.c_str(), s.size, &config, s.ranges))
                m_fonts.emplace_back(s.size, f);
        }
    }
    if (m_fonts.empty()) {
        engine::Log::warning("UI font '" + path + "' could not be loaded; using the built-in font");
        m_fonts.emplace_back(13.0f, io.Fonts->AddFontDefault());
        return false;
    }
    return true;
}

ImFont* UiFonts::pick(float pixelSize) const {
    for (const auto& [size, font] : m_fonts) {
        // The slack allows a slight enlargement: 18.9 needs 17.96 and takes the 18 px font, while
        // 19 needs 18.05 and goes to 36.
        if (size >= pixelSize * 0.95f) return font;
    }
    // Beyond the largest size, the last font is scaled up.
    return m_fonts.empty() ? nullptr : m_fonts.back().second;
}

} // namespace backend::desktop
