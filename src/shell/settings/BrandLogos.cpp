/*
 * Draws a small round logo for each entry of kBrandNames and registers it under a path made from
 * the brand's name. The brand's number alone decides the hue, so a logo looks the same in every
 * run.
 */
#include "shell/settings/BrandLogos.h"

#include "engine/resources/Resources.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace shell {
namespace {

constexpr int kLogoSize = 32;

// Clamps each channel to 0..1 and rounds it to a byte, red highest: opaque red (1, 0, 0, 1)
// becomes 0xFF0000FF.
std::uint32_t rgba(float r, float g, float b, float a) {
    auto byte = [](float v) { return std::uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(r) << 24 | byte(g) << 16 | byte(b) << 8 | byte(a);
}

// A ring in the label's own hue around a lighter disc: told apart at a glance.
std::shared_ptr<LogoImage> drawLogo(int brandIndex) {
    auto image = std::make_shared<LogoImage>();
    image->Width = kLogoSize;
    image->Height = kLogoSize;
    image->Pixels.resize(std::size_t(kLogoSize) * kLogoSize);
    // Position on a colour wheel of six sectors, 11 steps to a full turn. Index 3 gives about
    // 1.64, sector 1, with x about 0.36: full green with some red. Index 11 would wrap round to
    // the red of index 0.
    const float hue = float(brandIndex) / 11.0f * 6.0f;
    const float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
    float r = 0, g = 0, b = 0;
    switch (int(hue) % 6) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
    }
    const float centre = (kLogoSize - 1) / 2.0f;
    for (int py = 0; py < kLogoSize; ++py) {
        for (int px = 0; px < kLogoSize; ++px) {
            // Distance from the middle as a fraction of 15.5: 1 is the circle touching the image's
            // edges. Corners come to about 1.41 and stay 0, fully transparent.
            const float d = std::hypot(float(px) - centre, float(py) - centre) / centre;
            std::uint32_t colour = 0;
            // Halfway between the ring's colour and white.
            if (d <= 0.6f) colour = rgba(0.5f + r / 2, 0.5f + g / 2, 0.5f + b / 2, 1);
            else if (d <= 1.0f) colour = rgba(r, g, b, 1);
            image->Pixels[std::size_t(py) * kLogoSize + px] = colour;
        }
    }
    return image;
}

} // namespace

std::string BrandLogoPath(shared::Brands brand) {
    std::string name = shared::ToString(brand);
    // The unsigned char parameter matters: std::tolower is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return "VeltoGames/BrandLogo/" + name;
}

void RegisterBrandLogos() {
    for (const shared::EnumName& n : shared::kBrandNames) {
        const std::string path = BrandLogoPath(shared::Brands(n.value));
        if (!engine::Resources::has(path)) engine::Resources::registerAsset(path, drawLogo(int(n.value)));
    }
}

} // namespace shell
