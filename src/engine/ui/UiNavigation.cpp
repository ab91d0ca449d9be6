#include "engine/ui/UiNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Objects.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiTree.h"

namespace engine::ui {
namespace {

constexpr float kSliderStep = 0.1f; // of the slider's range per key press

bool screenRect(const Selectable& s, Rect& out) {
    const auto g = geometryOf(s.object());
    if (!g) return false;
    out = g->screen();
    // An empty rect also gives false, though `out` has been written by then.
    return out.size().x > 0 && out.size().y > 0;
}

// Pressable now: shown, interactable, and what a tap at its centre would reach.
bool reachable(const Selectable& s, const UiEventSystem& events) {
    if (!s.isAlive() || !s.navigable() || !s.isInteractable()) return false;
    const Canvas* canvas = rootCanvasOf(s.object());
    if (!canvas || !canvas->isActiveAndEnabled() || effectiveAlpha(s.object()) <= 0) return false;
    Rect r;
    if (!screenRect(s, r)) return false;
    // The hit test is the costliest check and so comes last. A control whose centre is covered
    // fails even if its edges show, and so does one that shares its object with an earlier active
    // PointerHandler, which would get the press instead.
    return events.handlerAt(r.center()) == static_cast<const Component*>(&s);
}

vec2 centreOf(const Selectable& s) {
    Rect r;
    return screenRect(s, r) ? r.center() : vec2(0);
}

} // namespace

UiNavigation& UiNavigation::get() { return Engine::get().service<UiNavigation>(); }

UiNavigation* UiNavigation::find() {
    Engine* e = Engine::tryGet();
    return e ? e->findService<UiNavigation>() : nullptr;
}

Selectable* UiNavigation::focused() const { return m_focus.get(); }

bool UiNavigation::focusedRect(Rect& out) const {
    const Selectable* s = focused();
    return s && screenRect(*s, out);
}

// Takes unreachable controls too; a later poll drops the focus if reachable still refuses it.
void UiNavigation::setFocused(Selectable* control) { m_focus = control; }

std::vector<Selectable*> UiNavigation::candidates() const {
    std::vector<Selectable*> out;
    const UiEventSystem* events = UiEventSystem::find();
    if (!events) return out;
    for (Selectable* s : findAll<Selectable>()) {
        if (reachable(*s, *events)) out.push_back(s);
    }
    return out;
}

void UiNavigation::addPrimary(Selectable& control) {
    for (const WeakRef<Selectable>& p : m_primaries) {
        if (p.get() == &control) return;
    }
    m_primaries.emplace_back(&control);
}

Selectable* UiNavigation::primary() {
    std::erase_if(m_primaries, [](const WeakRef<Selectable>& p) { return !p.get(); });
    const UiEventSystem* events = UiEventSystem::find();
    if (!events) return nullptr;
    Selectable* best = nullptr;
    int bestOrder = 0;
    for (const WeakRef<Selectable>& ref : m_primaries) {
        Selectable* s = ref.get();
        if (!s->primary() || !reachable(*s, *events)) continue;
        const int order = rootCanvasOf(s->object())->sortOrder();
        // On equal canvases the later one, built over the earlier.
        if (!best || order >= bestOrder) {
            best = s;
            bestOrder = order;
        }
    }
    return best;
}

bool UiNavigation::move(vec2 direction) {
    const std::vector<Selectable*> all = candidates();
    if (all.empty()) return false;
    Selectable* from = focused();
    if (!from || std::find(all.begin(), all.end(), from) == all.end()) {
        if (Selectable* p = primary()) {
            m_focus = p;
            return true;
        }
        const vec2 centre = Screen::size() * 0.5f;
        Selectable* best = *std::min_element(all.begin(), all.end(), [&](Selectable* a, Selectable* b) {
            return glm::distance(centreOf(*a), centre) < glm::distance(centreOf(*b), centre);
        });
        m_focus = best;
        return true;
    }
    const vec2 origin = centreOf(*from);
    const vec2 d = glm::normalize(direction);
    // The axis across the move, to tell controls in line with this one.
    const vec2 side(std::fabs(d.y), std::fabs(d.x));
    Rect here;
    screenRect(*from, here);
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* s : all) {
        if (s == from) continue;
        const vec2 delta = centreOf(*s) - origin;
        const float along = glm::dot(delta, d);
        if (along <= 1) continue;
        const float across = std::fabs(delta.x * d.y - delta.y * d.x);
        Rect there;
        screenRect(*s, there);
        const float overlap = std::min(glm::dot(here.max, side), glm::dot(there.max, side)) -
                              std::max(glm::dot(here.min, side), glm::dot(there.min, side));
        // The next row or column in line comes first, the nearest of it; only
        // without one does a control off to the side count.
        const float score = overlap > 0 ? along + 0.01f * across : 1e6f + along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    if (!best) return false;
    m_focus = best;
    return true;
}

bool UiNavigation::next() {
    std::vector<Selectable*> all = candidates();
    if (all.empty()) return false;
    // Reading order: top to bottom, then left to right.
    std::sort(all.begin(), all.end(), [](Selectable* a, Selectable* b) {
        const vec2 pa = centreOf(*a), pb = centreOf(*b);
        if (std::fabs(pa.y - pb.y) > 8) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    auto it = std::find(all.begin(), all.end(), focused());
    // With no focus, or one that is not in the list, find gives the end and Tab starts at the
    // first control.
    m_focus = it == all.end() || std::next(it) == all.end() ? all.front() : *std::next(it);
    return true;
}

bool UiNavigation::submit() {
    UiEventSystem* events = UiEventSystem::find();
    if (!events) return false;
    Selectable* s = focused();
    if (!s || !reachable(*s, *events)) s = primary();
    if (!s) return false;
    m_focus = s;
    const vec2 c = centreOf(*s);
    // A slider would jump to its centre: Enter leaves it as it is.
    if (dynamic_cast<Slider*>(s)) return true;
    constexpr int id = UiEventSystem::kSimulatedPointer;
    events->pointerDown(c, id);
    const bool clicked = events->pointerUp(c, id);
    events->pointerLeave(id);
    return clicked;
}

void UiNavigation::poll() {
    UiEventSystem* events = UiEventSystem::find();
    if (Selectable* s = focused(); s && events && !reachable(*s, *events)) m_focus.reset();
    // A screen or dialogue came in (or went, uncovering the one below): its
    // primary takes a focus nobody holds.
    if (Selectable* top = primary(); top != m_primary.get()) {
        m_primary = top;
        if (top && !focused()) m_focus = top;
    }
    if (!Input::find()) return;
    // The pointer took over: no keyboard highlight until a key is used again.
    const bool pointerDown = Input::pointerDown();
    if (pointerDown && !m_pointerWasDown) m_focus.reset();
    m_pointerWasDown = pointerDown;
    if (events && events->focusedField()) return;

    if (Input::keyPressed(Key::Tab)) next();
    if (Input::keyPressed(Key::Enter)) submit();
    const struct {
        Key key;
        vec2 direction;
    } arrows[] = {{Key::Up, {0, 1}}, {Key::Down, {0, -1}}, {Key::Left, {-1, 0}}, {Key::Right, {1, 0}}};
    for (const auto& a : arrows) {
        if (!Input::keyPressed(a.key)) continue;
        if (auto* slider = dynamic_cast<Slider*>(focused()); slider && a.direction.y == 0) {
            float step = slider->keyStep() > 0 ? slider->keyStep() : (slider->maxValue() - slider->minValue()) * kSliderStep;
            // A slider of whole numbers (stars, say) moves by at least one.
            if (slider->wholeNumbers()) step = std::max(step, 1.0f);
            slider->setValue(slider->value() + step * a.direction.x);
            continue;
        }
        move(a.direction);
    }
}

} // namespace engine::ui
