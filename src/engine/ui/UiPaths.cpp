/*
 * Finds objects by slash-separated path and presses, reads or checks them. press first asks
 * pressBlocker why a tap would fail, then sends UiEventSystem a down, an up and a leave at the
 * element's centre under the simulated pointer's id. Paths are resolved anew on each call, so no
 * object is remembered between calls.
 */
#include "engine/ui/UiPaths.h"

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiTree.h"

namespace engine::ui {
namespace {

bool failPress(std::string_view path, std::string_view why) {
    Log::warning("ui::press(\"" + std::string(path) + "\"): " + std::string(why));
    return false;
}

bool onActiveCanvas(const SceneObject& o) {
    const Canvas* canvas = rootCanvasOf(o);
    return canvas && canvas->isActiveAndEnabled();
}

} // namespace

SceneObject* find(std::string_view path) {
    Engine* engine = Engine::tryGet();
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (!engine || path.empty()) return nullptr;
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    // "Canvas/Menu/Ok" splits into "Canvas" and "Menu/Ok". Without a slash, or with only a
    // trailing one, the rest is empty and the root itself is the answer.
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Scene* scene : engine->scenes().loadedScenes()) {
        for (const auto& root : scene->rootObjects()) {
            if (!root->isAlive() || root->name() != rootName) continue;
            if (rest.empty()) return root.get();
            // A root of the right name that lacks the rest does not end the search, so several
            // roots may share a name.
            if (Transform* found = root->transform().find(rest)) return &found->object();
        }
    }
    return nullptr;
}

std::string pressBlocker(std::string_view path) {
    SceneObject* o = find(path);
    if (!o) return "no such object";
    if (!o->activeInHierarchy()) return "inactive";
    // Also guards the geometryOf call below, which gives nothing for an object without a root
    // canvas.
    if (!onActiveCanvas(*o)) return "not on an active canvas";
    if (effectiveAlpha(*o) <= 0) return "hidden (opacity 0)";
    for (const Selectable* s : o->getComponents<Selectable>()) {
        if (!s->isInteractable()) return "not interactable";
    }
    Component* handler = UiEventSystem::handlerOf(*o);
    if (!handler) return "nothing handles a press there";
    UiEventSystem& events = UiEventSystem::get();
    const vec2 centre = geometryOf(*o)->screen().center();
    // The expected handler may sit on an ancestor: a label inside a button passes if the tap at
    // the label's centre reaches that button.
    if (events.handlerAt(centre) != handler) {
        const UiHit hit = events.raycast(centre);
        if (!hit) return "nothing catches the pointer at its centre";
        // A hit on an ancestor means that the point fell through the object itself, so nothing is
        // covering it.
        if (hit.object != o && o->transform().isChildOf(hit.object->transform()))
            return "catches no pointer (no raycast-target image)";
        return "covered by '" + hit.object->name() + "'";
    }
    return {};
}

bool press(std::string_view path) {
    // An empty reason also proves that the object exists and has a canvas, which the lines below
    // rely on.
    if (std::string why = pressBlocker(path); !why.empty()) return failPress(path, why);
    SceneObject* o = find(path);
    UiEventSystem& events = UiEventSystem::get();
    const vec2 centre = geometryOf(*o)->screen().center();
    constexpr int id = UiEventSystem::kSimulatedPointer;
    events.pointerDown(centre, id);
    const bool clicked = events.pointerUp(centre, id);
    events.pointerLeave(id);
    // pressBlocker cannot foresee what handlers do: one that disables the target in onPointerDown
    // leaves no click.
    if (!clicked) return failPress(path, "the press did not end in a click");
    return true;
}

std::string readText(std::string_view path) {
    SceneObject* o = find(path);
    if (!o) {
        Log::warning("ui::readText(\"" + std::string(path) + "\"): no such object");
        return {};
    }
    if (const Text* text = o->getComponent<Text>()) return text->text();
    // Comes before the search of the children, so a field gives its own text and not that of a
    // Text below it.
    if (const InputField* field = o->getComponent<InputField>()) return field->text();
    if (const Text* text = o->getComponentInChildren<Text>()) return text->text();
    Log::warning("ui::readText(\"" + std::string(path) + "\"): no text there");
    return {};
}

bool isVisible(std::string_view path) {
    const SceneObject* o = find(path);
    // Being covered by other UI or lying off the screen is not considered, so a visible element
    // may still refuse a press.
    return o && o->activeInHierarchy() && onActiveCanvas(*o) && effectiveAlpha(*o) > 0;
}

} // namespace engine::ui
