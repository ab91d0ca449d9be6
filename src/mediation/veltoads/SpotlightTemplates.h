#pragma once
// The spotlight view templates the kit ships, one per game orientation, under
// "VeltoGames/Adwick/VeltoAds/Prefabs/SpotlightAd (Landscape|Portrait)": a
// full-screen layer that takes every press, the promoted game's video on a
// render texture, its title, a play button and a close cross.

#include <string>

#include "shared/SharedEnums.h"

namespace mediation::veltoads {

inline constexpr int kSpotlightSortOrder = 2500; // over banners, under the loader and full-screen ads

std::string SpotlightTemplatePath(shared::Orientation orientation);
// Registers both templates unless the paths already hold one (a game may ship its own).
void RegisterSpotlightTemplates();

} // namespace mediation::veltoads
