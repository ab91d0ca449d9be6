#pragma once
// What the UI event system tells components about the pointer. A component
// that also derives from PointerHandler receives the events of the pointer
// presses that land on its object, or on a descendant with no handler of its
// own; override only the ones you need.
//
//   class DragArea : public engine::Component, public engine::ui::PointerHandler {
//       void onDrag(const engine::ui::PointerEvent& e) override { ... }
//   };

#include "engine/core/MathUtil.h"

namespace engine::ui {

enum class PointerButton { Left, Right, Middle };

struct PointerEvent {
    vec2 position{0};      // screen pixels, origin bottom-left
    vec2 delta{0};         // since this pointer's previous event
    vec2 pressPosition{0}; // where this pointer went down
    PointerButton button = PointerButton::Left;
    int pointerId = 0;     // one per finger; the mouse is 0
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}
    virtual void onPointerDown(const PointerEvent&) {}
    // To the handler that got the press, wherever the pointer is now.
    virtual void onPointerUp(const PointerEvent&) {}
    // After onPointerUp, when the pointer went down and up over this handler.
    virtual void onPointerClick(const PointerEvent&) {}
    // Drags go to the handler that got the press, even outside its rect.
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
    // False: a drag begins with the first move instead of after the threshold.
    virtual bool usesDragThreshold() const { return true; }
};

} // namespace engine::ui
