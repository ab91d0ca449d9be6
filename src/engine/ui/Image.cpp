/*
 * Clamps the fill amount; NaN and both infinities are stored as 0.
 */
#include "engine/ui/Image.h"

#include <cmath>

namespace engine::ui {

void Image::setFillAmount(float amount) { m_fillAmount = std::isfinite(amount) ? math::clamp01(amount) : 0.0f; }

} // namespace engine::ui
