#pragma once
// Sits on the crosshair; its animation calls OnExplode at the blast frame.

#include "engine/core/Component.h"

namespace match {

class ExplosionEvent : public engine::Component {
public:
    void OnExplode();
};

} // namespace match
