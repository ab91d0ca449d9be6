#pragma once
// How well two colours read against each other, as the web's accessibility
// guidelines measure it: 1 (the same) to 21 (black on white). Large text and
// shapes want at least 3. Alpha is ignored; compose translucent colours first.

#include "engine/ui/TextMarkup.h"

namespace engine::ui {

// 0 (black) to 1 (white), from sRGB.
float relativeLuminance(Color c);
float contrastRatio(Color a, Color b);
// `top` drawn with its alpha over an opaque `bottom`.
Color over(Color top, Color bottom);

} // namespace engine::ui
