/*
 * Turns pointer positions into hover, press, drag and click calls on PointerHandler components,
 * and passes typed text to the focused InputField. Each pointer id has its own record: a down,
 * move or up stores the position, finds the handler there, updates the hover and then delivers its
 * own event. The press target stays fixed from down to release, so drags keep reaching it after
 * the pointer has moved off it. Targets are held weakly and resolved again between deliveries,
 * because a handler may destroy them.
 */
#include "engine/ui/UiEventSystem.h"

#include <cmath>

#include "engine/core/Lifecycle.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/UiTree.h"

namespace engine::ui {
namespace {

// Checked before a position is stored: a NaN kept in a Pointer would spoil the next delta and the
// drag distance.
bool finite(vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Looks at this object's own groups only. An ancestor with alpha 0 has already stopped hitTree
// higher up.
bool blocksNothing(const SceneObject& o) {
    for (const OpacityGroup* group : o.getComponents<OpacityGroup>()) {
        if (group->enabled() && (group->alpha() <= 0 || !group->blocksRaycasts())) return true;
    }
    return false;
}

// Children first, last child first: the reverse of drawing.
bool hitTree(SceneObject& o, const UiGeometry& g, vec2 point, UiHit& hit) {
    // Returning here skips the whole subtree, not just this object.
    if (!o.isAlive() || !o.activeInHierarchy() || blocksNothing(o)) return false;
    const auto& children = o.children();
    for (std::size_t i = children.size(); i-- > 0;) {
        SceneObject& child = *children[i];
        if (hitTree(child, childGeometry(child, g), point, hit)) return true;
    }
    // A parent's rect does not clip its children: they were tried above wherever they lie, and the
    // rect limits only the images on this object.
    if (!g.screen().contains(point)) return false;
    for (Image* image : o.getComponents<Image>()) {
        if (image->isActiveAndEnabled() && image->raycastTarget()) {
            hit.object = &o;
            hit.image = image;
            return true;
        }
    }
    return false;
}

// Handlers run game code: one that throws is logged and the routing goes on.
template <class F>
bool deliver(Component* target, const char* hook, F&& fn) {
    // The active state is tested at each delivery, so a target that onPointerUp disables gets no
    // onPointerClick. True means that the handler was called, even if it threw.
    if (!target || !target->isActiveAndEnabled()) return false;
    auto* handler = dynamic_cast<PointerHandler*>(target);
    if (!handler) return false;
    Lifecycle::guarded(*target, hook, [&] { fn(*handler); });
    return true;
}

PointerEvent eventFor(int id, vec2 position, vec2 delta, vec2 pressPosition, PointerButton button) {
    return {position, delta, pressPosition, button, id};
}

} // namespace

UiEventSystem::UiEventSystem() = default;
UiEventSystem::~UiEventSystem() = default;

UiEventSystem& UiEventSystem::get() { return Engine::get().service<UiEventSystem>(); }

// Usable when no engine exists: the answer is then null.
UiEventSystem* UiEventSystem::find() {
    Engine* engine = Engine::tryGet();
    return engine ? engine->findService<UiEventSystem>() : nullptr;
}

UiHit UiEventSystem::raycast(vec2 position) const {
    UiHit hit;
    if (!finite(position)) return hit;
    const std::vector<Canvas*> canvases = canvasesInDrawOrder();
    // The list is in draw order, bottom first, so it is walked from the back to meet the top-most
    // canvas first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (hitTree((*it)->object(), canvasGeometry(**it), position, hit)) {
            hit.canvas = *it;
            return hit;
        }
    }
    return hit;
}

Component* UiEventSystem::handlerAt(vec2 position) const {
    const UiHit hit = raycast(position);
    return hit ? handlerOf(*hit.object) : nullptr;
}

Component* UiEventSystem::handlerOf(const SceneObject& object) {
    const Canvas* canvas = rootCanvasOf(object);
    if (!canvas) return nullptr;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (c->isAlive() && c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return c.get();
        }
        // The root canvas's own object is still searched, but nothing above it, so a handler
        // outside the canvas is not found.
        if (o == &canvas->object()) break;
    }
    return nullptr;
}

bool UiEventSystem::isPointerOverUi() const {
    for (const Pointer& p : m_pointers) {
        // The simulated pointer is left out, so a press made from code does not count as a
        // player's pointer over the UI.
        if (p.present && p.id != kSimulatedPointer && isOverUi(p.position)) return true;
    }
    return false;
}

bool UiEventSystem::isPointerOverUi(int pointerId) const {
    const Pointer* p = findPointer(pointerId);
    return p && p->present && isOverUi(p->position);
}

Component* UiEventSystem::pressTarget(int pointerId) const {
    const Pointer* p = findPointer(pointerId);
    return p && p->down ? p->press.get() : nullptr;
}

// Records are created on first use and stay in the deque; pointerLeave only marks them as not
// present.
UiEventSystem::Pointer& UiEventSystem::pointer(int id) {
    for (Pointer& p : m_pointers) {
        if (p.id == id) return p;
    }
    Pointer& p = m_pointers.emplace_back();
    p.id = id;
    return p;
}

const UiEventSystem::Pointer* UiEventSystem::findPointer(int id) const {
    for (const Pointer& p : m_pointers) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

void UiEventSystem::pointerDown(vec2 position, int pointerId, PointerButton button) {
    if (!finite(position)) {
        Log::warning("UI pointer down ignored: position is not finite");
        return;
    }
    Pointer& p = pointer(pointerId);
    // A pointer that had left has no useful earlier position: gone at (10, 10) and back at (300,
    // 200), it reports a delta of 0, not a jump.
    const vec2 delta = p.present ? position - p.position : vec2(0);
    // A second down without an up ends the old press first, without a click, so its target still
    // gets onPointerUp. This runs before the new position is stored, so that event carries the old
    // one.
    if (p.down) releasePress(p, vec2(0), false);
    p.present = true;
    p.position = position;
    Component* under = handlerAt(position);
    updateHover(p, under);
    p.down = true;
    p.dragging = false;
    p.button = button;
    p.pressPosition = position;
    p.press = under;
    // The old field's edit ends before the new target sees onPointerDown. Pressing the focused
    // field itself keeps the focus; pressing empty space clears it.
    if (InputField* focused = m_focus.get(); focused && static_cast<Component*>(focused) != under) setFocus(nullptr);
    const PointerEvent e = eventFor(p.id, position, delta, position, button);
    deliver(p.press.get(), "onPointerDown", [&](PointerHandler& h) { h.onPointerDown(e); });
}

void UiEventSystem::pointerMove(vec2 position, int pointerId) {
    if (!finite(position)) return;
    Pointer& p = pointer(pointerId);
    const vec2 delta = p.present ? position - p.position : vec2(0);
    p.present = true;
    p.position = position;
    updateHover(p, handlerAt(position));
    // The hover is already up to date here. A repeated move to the same spot neither begins nor
    // continues a drag.
    if (!p.down || delta == vec2(0)) return;
    Component* target = p.press.get();
    if (!target) return;
    const PointerEvent e = eventFor(p.id, position, delta, p.pressPosition, p.button);
    if (!p.dragging) {
        const auto* handler = dynamic_cast<const PointerHandler*>(target);
        if (!handler) return;
        // Travel is measured from the press, not from the last move, so slow drags add up: with a
        // threshold of 10, three moves of 4 pixels the same way begin the drag on the third, at
        // 12. That move then delivers onDrag as well.
        const bool start =
            !handler->usesDragThreshold() || glm::distance(position, p.pressPosition) >= m_dragThreshold;
        if (!start) return;
        p.dragging = true;
        deliver(target, "onBeginDrag", [&](PointerHandler& h) { h.onBeginDrag(e); });
    }
    // Resolved again, because onBeginDrag may have ended the press or destroyed the target.
    deliver(p.press.get(), "onDrag", [&](PointerHandler& h) { h.onDrag(e); });
}

bool UiEventSystem::pointerUp(vec2 position, int pointerId) {
    if (!finite(position)) {
        Log::warning("UI pointer up ignored: position is not finite");
        return false;
    }
    Pointer& p = pointer(pointerId);
    const vec2 delta = p.present ? position - p.position : vec2(0);
    p.present = true;
    p.position = position;
    updateHover(p, handlerAt(position));
    return releasePress(p, delta, true);
}

void UiEventSystem::pointerLeave(int pointerId) {
    Pointer& p = pointer(pointerId);
    if (!p.present) return;
    // The release comes before the hover ends, so the target gets onPointerUp ahead of
    // onPointerExit, both at the last known position.
    releasePress(p, vec2(0), false);
    updateHover(p, nullptr);
    p.present = false;
}

bool UiEventSystem::releasePress(Pointer& p, vec2 delta, bool allowClick) {
    if (!p.down) return false;
    // The press is copied out and cleared before any handler runs, so a handler that feeds this
    // same pointer cannot release the press a second time.
    const bool wasDragging = p.dragging;
    const WeakRef<Component> target = p.press;
    p.down = false;
    p.dragging = false;
    p.press.reset();
    // Decided before any handler runs, as the player saw the screen.
    const bool overTarget = allowClick && target.get() && handlerAt(p.position) == target.get();
    const PointerEvent e = eventFor(p.id, p.position, delta, p.pressPosition, p.button);
    deliver(target.get(), "onPointerUp", [&](PointerHandler& h) { h.onPointerUp(e); });
    const bool clicked =
        overTarget && deliver(target.get(), "onPointerClick", [&](PointerHandler& h) { h.onPointerClick(e); });
    // A drag does not cancel the click: released over its own target, it delivers onPointerUp,
    // onPointerClick and then onEndDrag.
    if (wasDragging) deliver(target.get(), "onEndDrag", [&](PointerHandler& h) { h.onEndDrag(e); });
    return clicked;
}

void UiEventSystem::updateHover(Pointer& p, Component* under) {
    // Handlers are compared, not images, so moving between two images of one button causes no exit
    // and enter.
    if (p.hover.get() == under) return;
    const WeakRef<Component> left = p.hover;
    const WeakRef<Component> entered = under;
    // Stored before the calls below, so a handler that moves the pointer again is compared with
    // the new hover.
    p.hover = under;
    const PointerEvent e = eventFor(p.id, p.position, vec2(0), p.pressPosition, p.button);
    deliver(left.get(), "onPointerExit", [&](PointerHandler& h) { h.onPointerExit(e); });
    deliver(entered.get(), "onPointerEnter", [&](PointerHandler& h) { h.onPointerEnter(e); });
}

void UiEventSystem::typeText(std::string_view utf8) {
    if (InputField* field = focusedField()) field->type(utf8);
}

void UiEventSystem::backspace() {
    if (InputField* field = focusedField()) field->backspace();
}

void UiEventSystem::submit() {
    if (focusedField()) setFocus(nullptr);
}

InputField* UiEventSystem::focusedField() const { return m_focus.get(); }

void UiEventSystem::setFocus(InputField* field) {
    // A field that is not interactable is refused, and the current focus stays where it is.
    if (field && !field->isInteractable()) return;
    InputField* previous = m_focus.get();
    if (previous == field) return;
    m_focus = field;
    if (previous) previous->focusLost();
    // focusLost may have moved the focus on; a field that no longer holds it must not be told that
    // it gained it.
    if (field && m_focus.get() == field) field->focusGained();
}

void UiEventSystem::poll() { followInput(); }

// Follows changes of Input's pointer only, so pointers fed here directly are
// left alone while Input is idle.
void UiEventSystem::followInput() {
    if (!m_followInput || !Input::find()) return;
    const bool down = Input::pointerDown();
    const vec2 position = Input::pointerPosition();
    // The first poll only records the position, so the pointer's starting place is not taken for a
    // move. A button already held is still sent as a press below.
    if (!m_inputSeen) {
        m_inputSeen = true;
        m_inputPosition = position;
    }
    // The move goes first, so when both change in one frame the press or release happens at a
    // position the UI has already followed.
    if (position != m_inputPosition) {
        m_inputPosition = position;
        pointerMove(position, kInputPointer);
    }
    if (down != m_inputDown) {
        m_inputDown = down;
        if (down)
            pointerDown(position, kInputPointer);
        else
            pointerUp(position, kInputPointer);
    }
}

} // namespace engine::ui
