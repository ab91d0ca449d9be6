#pragma once
// What the renderer draws of the UI, flattened: every visible image and text
// of every active canvas, in drawing order (lower canvases first, parents
// before children, earlier siblings first), already in screen pixels and
// with opacity groups multiplied in. A backend only turns items into draw
// calls; note that screen y grows upwards here, as in Input.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace engine::ui {

enum class DrawKind { Rect, Text };

struct DrawItem {
    DrawKind kind = DrawKind::Rect;
    Rect rect;                 // screen pixels, origin bottom-left
    int canvasSortOrder = 0;
    // The image or text drawn; valid until the UI tree next changes.
    const Component* source = nullptr;

    // Rect: colour × tint, alpha multiplied by the opacity groups above.
    Color color = kWhite;
    std::string sprite;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool fillClockwise = true;
    // A raw image: these pixels stretched over the rectangle, multiplied by the colour.
    std::shared_ptr<const RenderTexture> texture;

    // Text: runs with the groups' alpha multiplied in, size in screen pixels.
    std::vector<ColoredRun> runs;
    float fontSize = 0;
    TextAlignment alignment = TextAlignment::UpperLeft;
    // Text: its outline, alpha multiplied by the groups; alpha 0 for none.
    Color outline{0, 0, 0, 0};
};

// Replaces `out` with this frame's items. Items that would be fully
// transparent (including empty texts) are left out.
void collectDrawItems(std::vector<DrawItem>& out);

} // namespace engine::ui
