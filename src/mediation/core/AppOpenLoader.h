#pragma once
// The kit's default app-open loader: a translucent full-screen layer with
// "Loading ad…" between the game (and its banners) and the full-screen ad,
// registered under "VeltoGames/Adwick/Loader/Prefabs/Loader (Landscape)" and
// "(Portrait)". A game may register its own art under the same names first.

#include <string>

#include "shared/SharedEnums.h"

namespace mediation {

inline constexpr int kAppOpenLoaderSortOrder = 2000;

std::string AppOpenLoaderPath(shared::Orientation orientation);
// Registers the default loader under both names where nothing is registered yet.
void RegisterAppOpenLoaderTemplates();

} // namespace mediation
