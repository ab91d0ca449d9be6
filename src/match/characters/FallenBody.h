#pragma once
// An eliminated top's body, left to fall and tumble where the player can see
// it, and taken out of play only once it has dropped below a height at which
// it is out of sight (the object stays: a kill credit may name it).

#include <limits>

#include "engine/core/Component.h"

namespace match {

class FallenBody : public engine::Component {
public:
    // World height of the body's origin below which it is hidden.
    float HideBelowHeight = -std::numeric_limits<float>::infinity();

    void fixedUpdate() override;
};

} // namespace match
