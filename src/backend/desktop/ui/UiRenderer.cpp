/*
 * Draws one UI frame into ImGui's background draw list and hands it to the OpenGL backend. Input
 * positions have y growing upwards while ImGui's grow downwards, so every position is flipped with
 * the screen height on its way in. Order in the list is depth: name tags, then UI items, then the
 * focus outline, then the joystick on top. initialise() has to succeed before render() draws, and
 * the counters in m_stats start again from zero with each render().
 */
#include "backend/desktop/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "backend/desktop/ui/TextLayout.h"
#include "engine/platform/Log.h"

namespace backend::desktop {

using engine::vec2;
using engine::ui::Color;
using engine::ui::DrawItem;
using engine::ui::DrawKind;

namespace {

constexpr float kPi = 3.14159265358979f;

ImU32 toImColor(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a, 0.0f, 1.0f))); }

// A five-pointed star filling the square centred in [a, b], point up: a fan
// from the centre (the outline is star-shaped around it, so the fan covers it).
void addStar(ImDrawList& dl, ImVec2 a, ImVec2 b, ImU32 color) {
    const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const float outer = 0.5f * std::min(b.x - a.x, b.y - a.y);
    // In a 100 by 100 square the tips lie 50 from the centre and the notches 22.5.
    const float inner = outer * 0.45f;
    ImVec2 points[10];
    for (int i = 0; i < 10; ++i) {
        const float angle = -kPi / 2 + float(i) * kPi / 5;
        // Even points are tips and odd ones notches, 36 degrees apart. A star with its point up
        // reaches a full radius above the centre but only about 0.81 of it below, so the points
        // are moved down by 6% of the radius to sit more evenly in the square.
        const float r = i % 2 == 0 ? outer : inner;
        // Screen y grows downwards here: -pi/2 is straight up.
        points[i] = ImVec2(c.x + r * std::cos(angle), c.y + r * std::sin(angle) + outer * 0.06f);
    }
    // Anti-aliased triangles would show their shared edges as seams: fill
    // them hard and smooth the outline with one anti-aliased line instead.
    const ImDrawListFlags flags = dl.Flags;
    dl.Flags &= ~ImDrawListFlags_AntiAliasedFill;
    for (int i = 0; i < 10; ++i) dl.AddTriangleFilled(c, points[i], points[(i + 1) % 10], color);
    // The list is shared with everything drawn later, so its flags must be put back.
    dl.Flags = flags;
    dl.AddPolyline(points, 10, color, ImDrawFlags_Closed, 1.0f);
}

// Corner radius in pixels for a named sprite shape. At 100 by 40 a "pill" gets 20, fully round
// ends, and any other name gets 10; at 200 by 100 the other names stop at the cap of 16. No sprite
// means square corners.
float roundingFor(const std::string& sprite, vec2 size) {
    if (sprite.empty()) return 0;
    if (sprite == "circle" || sprite == "knob" || sprite == "dot" || sprite == "pill") return std::min(size.x, size.y) * 0.5f;
    return std::min(std::min(size.x, size.y) * 0.25f, 16.0f);
}

} // namespace

UiRenderer::~UiRenderer() {
    // The backend goes before the context it is attached to. m_textures is destroyed after this
    // body, so the GL context must still be current then.
    if (m_ready) ImGui_ImplOpenGL3_Shutdown();
    if (m_context) ImGui::DestroyContext();
}

bool UiRenderer::initialise(const std::string& fontPath) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Set before the backend can fail, so the destructor frees the context even when initialise()
    // returns false.
    m_context = true;
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    m_fonts.load(fontPath);
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        engine::Log::error("UI renderer unavailable: Dear ImGui's OpenGL backend did not start");
        return false;
    }
    m_ready = true;
    return true;
}

void UiRenderer::drawRect(ImDrawList& dl, const DrawItem& item, float screenHeight) {
    // The flip swaps the edges: on a 720 high screen a rect from y 100 to 200 becomes 520 to 620,
    // so max.y gives the top.
    const ImVec2 a(item.rect.min.x, screenHeight - item.rect.max.y);
    const ImVec2 b(item.rect.max.x, screenHeight - item.rect.min.y);
    const ImU32 color = toImColor(item.color);
    const vec2 size = item.rect.size();
    if (item.texture) {
        // An item with a texture never falls back to a plain rectangle: when the name is 0 nothing
        // is drawn or counted.
        if (unsigned name = m_textures.textureFor(item.texture)) {
            dl.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(name)), a, b, ImVec2(0, 0), ImVec2(1, 1), color);
            ++m_stats.textures;
        }
        return;
    }
    if (item.sprite == "star") {
        addStar(dl, a, b, color);
        ++m_stats.rects;
        return;
    }
    const float rounding = roundingFor(item.sprite, size);
    if (item.imageType == engine::ui::ImageType::Filled && item.fillAmount < 1) {
        // Only partial fills get here; an amount of 1 or more is drawn below as a whole rectangle.
        const float f = std::clamp(item.fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        if (item.fillMethod == engine::ui::FillMethod::Horizontal) {
            dl.AddRectFilled(a, ImVec2(a.x + size.x * f, b.y), color, rounding);
        } else if (item.fillMethod == engine::ui::FillMethod::Vertical) {
            // Horizontal fills grow from the left edge and vertical ones from the bottom, so the
            // top edge moves here.
            dl.AddRectFilled(ImVec2(a.x, b.y - size.y * f), b, color, rounding);
        } else {
            // A pie from twelve o'clock, clipped to the image's rectangle; on a
            // round sprite the pie stays round, so a ring can be drawn from it.
            const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
            const bool round = rounding >= 0.5f * std::min(size.x, size.y) - 1e-3f;
            // Half the diagonal lets the pie reach the corners, with the clip cutting off the
            // rest: a 60 by 80 image needs radius 50.
            const float r = round ? 0.5f * std::min(size.x, size.y) : 0.5f * std::hypot(size.x, size.y);
            const float start = -kPi / 2;
            // With y down, growing angles turn clockwise: a clockwise quarter runs from -pi/2 to
            // 0, twelve to three o'clock.
            const float sweep = 2 * kPi * f * (item.fillClockwise ? 1.0f : -1.0f);
            dl.PushClipRect(a, b, true);
            dl.PathLineTo(c);
            dl.PathArcTo(c, r, std::min(start, start + sweep), std::max(start, start + sweep), 48);
            dl.PathFillConvex(color);
            dl.PopClipRect();
        }
        ++m_stats.rects;
        return;
    }
    dl.AddRectFilled(a, b, color, rounding);
    ++m_stats.rects;
}

void UiRenderer::drawText(ImDrawList& dl, const std::vector<engine::ui::ColoredRun>& runs, float fontSize,
                          engine::ui::TextAlignment alignment, vec2 topLeft, vec2 box, bool wrap, Color outline) {
    if (fontSize < 1) return;
    ImFont* font = m_fonts.pick(fontSize);
    if (!font) return;
    // Width on a single line: the huge limit and the wrap width of 0 keep ImGui from breaking the
    // text itself, as layoutText decides the lines.
    auto measure = [&](std::string_view s) {
        return font->CalcTextSizeA(fontSize, 1e9f, 0, s.data(), s.data() + s.size()).x;
    };
    const std::vector<TextLine> lines = layoutText(runs, wrap ? box.x : 0, measure);
    const std::vector<vec2> starts = placeLines(lines, alignment, box, fontSize);
    // A soft drop shadow keeps texts readable over the bright arena; an
    // outline, where the text asks for one, rims every glyph all round.
    const float shadow = std::max(1.0f, fontSize / 16.0f);
    // At font size 30 the rim is 2 pixels; up to 22.5 it stays at 1.5.
    const float rim = std::max(1.5f, fontSize / 15.0f);
    const bool outlined = outline.a > 0;
    // The diagonals use 0.7, about 1/sqrt(2), so all eight copies lie nearly the same distance
    // out.
    static constexpr float kRing[8][2] = {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f}, {0, -1}, {0.7f, -0.7f}};
    auto draw = [&](const TextPiece& piece, ImVec2 at, Color c) {
        dl.AddText(font, fontSize, at, toImColor(c), piece.text.data(), piece.text.data() + piece.text.size());
    };
    // All shadows or rims go down before any glyph; in a single pass, the rim of one piece could
    // cover the end of the piece before it.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            for (const TextPiece& piece : lines[i].pieces) {
                // Whole pixels keep glyphs sharp and steady.
                const ImVec2 at(std::floor(topLeft.x + starts[i].x + piece.x), std::floor(topLeft.y + starts[i].y));
                if (pass == 1) {
                    const int before = dl.VtxBuffer.Size;
                    draw(piece, at, piece.color);
                    // Each visible glyph adds four vertices. Only this pass counts, so shadows and
                    // rims do not inflate the number.
                    m_stats.glyphQuads += (dl.VtxBuffer.Size - before) / 4;
                } else if (outlined) {
                    // Scaled by the piece's own alpha, so a fading text takes its rim along.
                    const Color c(outline.r, outline.g, outline.b, outline.a * piece.color.a);
                    for (const auto& d : kRing) draw(piece, ImVec2(at.x + d[0] * rim, at.y + d[1] * rim), c);
                } else {
                    draw(piece, ImVec2(at.x + shadow, at.y + shadow), Color(0, 0, 0, piece.color.a * 0.55f));
                }
            }
        }
    }
}

void UiRenderer::render(const std::vector<DrawItem>& items, const std::vector<ScreenNameTag>& tags,
                        const JoystickOverlay& stick, vec2 screen) {
    m_stats = {};
    if (!m_ready || screen.x <= 0 || screen.y <= 0) return;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(screen.x, screen.y);
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui wants a positive time step; nothing drawn here depends on its value.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    const float h = screen.y;

    // Name tags sit in the world, under the HUD.
    for (const ScreenNameTag& tag : tags) {
        // The box is centred on the tag's position, and the centred alignment then puts the text
        // there.
        const vec2 box(400, tag.fontSize * 1.2f);
        const vec2 topLeft(tag.position.x - box.x / 2, h - tag.position.y - box.y / 2);
        drawText(dl, tag.runs, tag.fontSize, engine::ui::TextAlignment::MiddleCenter, topLeft, box, false);
        ++m_stats.nameTags;
    }
    for (const DrawItem& item : items) {
        if (item.kind == DrawKind::Rect) {
            drawRect(dl, item, h);
        } else {
            const vec2 topLeft(item.rect.min.x, h - item.rect.max.y);
            drawText(dl, item.runs, item.fontSize, item.alignment, topLeft, item.rect.size(), true, item.outline);
            ++m_stats.texts;
        }
    }
    if (m_focus) {
        const float grow = 6;
        const ImVec2 a(m_focus->min.x - grow, h - m_focus->max.y - grow);
        const ImVec2 b(m_focus->max.x + grow, h - m_focus->min.y + grow);
        const float rounding = std::min(std::min(b.x - a.x, b.y - a.y) * 0.25f, 18.0f);
        // The line thickens with the window: 5.4 pixels at a height of 1080, never under 3.
        dl.AddRect(a, b, IM_COL32(255, 210, 64, 255), rounding, 0, std::max(3.0f, h / 200));
    }
    if (stick.visible) {
        const ImVec2 c(stick.origin.x, h - stick.origin.y);
        // Axes point y up, hence the minus: axes (0, 1) with radius 80 put the knob 80 pixels
        // above the centre.
        const ImVec2 k(c.x + stick.axes.x * stick.radius, c.y - stick.axes.y * stick.radius);
        dl.AddCircleFilled(c, stick.radius, IM_COL32(255, 255, 255, 40), 48);
        dl.AddCircle(c, stick.radius, IM_COL32(255, 255, 255, 140), 48, std::max(2.0f, stick.radius / 30));
        dl.AddCircleFilled(k, stick.radius * 0.42f, IM_COL32(255, 255, 255, 170), 32);
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Only after drawing, because the draw list refers to textures by GL name and a deleted one
    // could still be in use.
    m_textures.collect();
}

} // namespace backend::desktop
