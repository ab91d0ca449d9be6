#pragma once
// The kit's test harness: the game manager's scoring and end-of-level calls
// and the store as button operations, so a developer can drive the shell
// without a real game. The score button adds ScoreStep.

#include "engine/core/Component.h"

namespace shell {

class PFM_Demo : public engine::Component {
public:
    int ScoreStep = 10;

    void UpdateScore(int Score);
    void UpdateSublevel();
    void GameWin();
    void GameLoose();
    void OpenStore();

    // UpdateScore(ScoreStep), for a button.
    void AddScore();
};

} // namespace shell
