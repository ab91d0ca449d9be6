#pragma once
// A canvas at the default 1280×720 screen and helpers that place boxes by
// their lower-left corner in canvas pixels, so a test reads like a sketch of
// the screen.

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

// Logs "<label>.<event>" for every pointer event it receives.
class Probe : public Component, public PointerHandler {
public:
    Probe(std::vector<std::string>* log, std::string label) : m_log(log), m_label(std::move(label)) {}
    void onPointerEnter(const PointerEvent&) override { note("enter"); }
    void onPointerExit(const PointerEvent&) override { note("exit"); }
    void onPointerDown(const PointerEvent&) override { note("down"); }
    void onPointerUp(const PointerEvent&) override { note("up"); }
    void onPointerClick(const PointerEvent&) override { note("click"); }
    void onBeginDrag(const PointerEvent& e) override {
        last = e;
        note("beginDrag");
    }
    void onDrag(const PointerEvent& e) override {
        last = e;
        note("drag");
    }
    void onEndDrag(const PointerEvent& e) override {
        last = e;
        note("endDrag");
    }

    PointerEvent last;

private:
    void note(const char* event) { m_log->push_back(m_label + "." + event); }
    std::vector<std::string>* m_log;
    std::string m_label;
};

class UiFixture : public enginetest::EngineFixture {
protected:
    UiEventSystem& events = UiEventSystem::get();

    SceneObject* makeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        SceneObject* o = createObject(name);
        o->addComponent<Canvas>()->setSortOrder(sortOrder);
        return o;
    }

    // A box whose rect is [corner, corner + size] in its parent's space.
    SceneObject* box(const std::string& name, SceneObject* parent, vec2 corner, vec2 size, bool withImage = true) {
        SceneObject* o = createUiObject(name, parent);
        auto* rect = o->getComponent<RectTransform>();
        rect->setAnchors(vec2(0), vec2(0));
        rect->setPivot(vec2(0));
        rect->setAnchoredPosition(corner);
        rect->setSizeDelta(size);
        if (withImage) o->addComponent<Image>();
        return o;
    }

    // A full-parent box.
    SceneObject* fill(const std::string& name, SceneObject* parent, bool withImage = true) {
        SceneObject* o = createUiObject(name, parent);
        o->getComponent<RectTransform>()->stretchToParent();
        if (withImage) o->addComponent<Image>();
        return o;
    }

    Probe* probe(SceneObject* o) { return o->addComponent<Probe>(&log, o->name()); }

    void tap(vec2 at, int pointer = 0) {
        events.pointerDown(at, pointer);
        events.pointerUp(at, pointer);
    }

    // Only the press/click events, which most routing tests care about.
    std::vector<std::string> presses() const {
        std::vector<std::string> out;
        for (const std::string& e : log) {
            if (e.ends_with(".enter") || e.ends_with(".exit")) continue;
            out.push_back(e);
        }
        return out;
    }
};

} // namespace uitest
