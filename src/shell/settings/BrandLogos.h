#pragma once
// The publishers' logos for the splash screen. They are drawn in code and
// registered as typed resources under "VeltoGames/BrandLogo/<label in lower
// case>", so the splash screen finds them like any other built-in resource.

#include "shared/SharedEnums.h"

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

// A small RGBA image, rows top to bottom, 0xRRGGBBAA per pixel.
struct LogoImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

std::string BrandLogoPath(shared::Brands brand);

// Registers the drawn logo of every label whose path holds nothing yet, so a
// logo registered earlier (for example by the game's content) wins.
void RegisterBrandLogos();

} // namespace shell
