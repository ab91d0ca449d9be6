#pragma once
// Free-drag steering: the direction of a drag from where it began, mapped
// onto the ground plane by a rotation. Inactive until a character is bound.

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/WeakRef.h"
#include "engine/ui/PointerEvents.h"

namespace match {

class CharacterMovement;

class TouchController : public engine::Component, public engine::ui::PointerHandler {
public:
    float dpi = 96;
    engine::vec2 initialPosition{0};
    engine::WeakRef<CharacterMovement> player;
    engine::quat rot{1, 0, 0, 0};

    void SetPlayer(CharacterMovement* p, engine::quat q);
    void OnBeginDrag(const engine::ui::PointerEvent& e);
    void OnDrag(const engine::ui::PointerEvent& e);

    void onBeginDrag(const engine::ui::PointerEvent& e) override { OnBeginDrag(e); }
    void onDrag(const engine::ui::PointerEvent& e) override { OnDrag(e); }
};

} // namespace match
