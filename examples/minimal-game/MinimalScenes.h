#pragma once
// The example's two scenes: a menu with a PLAY button, and a level of a few
// spinning tops that ends after a while with an interstitial from the
// mediation kit, then goes back to the menu.

#include "engine/scene/Scene.h"

namespace minimal {

inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kLevelScene = "Level";
inline constexpr float kLevelSeconds = 6;

// What a run got through, for the headless summary.
struct Progress {
    bool autoPlay = false; // the menu presses PLAY by itself (nobody is there to)
    int menusOpened = 0;
    int levelsPlayed = 0;
    int adsShown = 0;
};
Progress& progress();

void buildMenu(engine::Scene& scene);
void buildLevel(engine::Scene& scene);

} // namespace minimal
