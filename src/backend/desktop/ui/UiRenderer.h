#pragma once
// Draws the UI model's draw items through Dear ImGui's draw lists (Dear
// ImGui is only a drawing and font layer here: no ImGui widgets, no ImGui
// input), plus the world-space name tags and the on-screen joystick.
// Needs a current GL context for its whole life; one instance at a time.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/ui/DrawList.h"
#include "backend/desktop/ui/UiFonts.h"
#include "backend/desktop/ui/UiTextures.h"

struct ImDrawList;

namespace backend::desktop {

struct ScreenNameTag {
    engine::vec2 position{0}; // screen pixels, origin bottom-left, the tag's centre
    std::vector<engine::ui::ColoredRun> runs;
    float fontSize = 18;      // already scaled to the window
};

struct JoystickOverlay {
    bool visible = false;
    engine::vec2 origin{0}; // screen pixels, origin bottom-left
    engine::vec2 axes{0};
    float radius = 80;
};

struct UiStats {
    int rects = 0;
    int texts = 0;    // texts of the UI model drawn
    int nameTags = 0;
    int glyphQuads = 0;
    int textures = 0; // raw images drawn
};

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // False (logged) when ImGui's GL backend cannot start; render() is then a no-op.
    bool initialise(const std::string& fontPath);
    void render(const std::vector<engine::ui::DrawItem>& items, const std::vector<ScreenNameTag>& tags,
                const JoystickOverlay& stick, engine::vec2 screenSize);
    const UiStats& stats() const { return m_stats; }
    void clearStats() { m_stats = {}; }
    // The control under keyboard or gamepad focus (screen pixels, y up), outlined
    // over everything; none clears it.
    void setFocus(std::optional<engine::ui::Rect> rect) { m_focus = rect; }

private:
    void drawRect(ImDrawList& dl, const engine::ui::DrawItem& item, float screenHeight);
    void drawText(ImDrawList& dl, const std::vector<engine::ui::ColoredRun>& runs, float fontSize,
                  engine::ui::TextAlignment alignment, engine::vec2 topLeft, engine::vec2 box, bool wrap,
                  engine::ui::Color outline = {0, 0, 0, 0});

    bool m_ready = false;
    bool m_context = false;
    UiFonts m_fonts;
    UiTextures m_textures;
    UiStats m_stats;
    std::optional<engine::ui::Rect> m_focus;
};

} // namespace backend::desktop
