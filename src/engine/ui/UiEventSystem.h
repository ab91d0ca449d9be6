#pragma once
// Routes the pointer into the UI. The platform (or a test) feeds presses,
// moves and releases at screen positions (pixels, origin bottom-left, like
// Input); by default the system also follows Input's pointer each frame, so a
// backend or script that feeds Input needs nothing more. Feed one or the
// other for a given pointer, not both. What an input source feeds during
// Input's poll reaches the UI that frame if Input was created first (the
// usual case: the backend creates it at start-up), else the next frame.
//
// Hit-testing walks the canvases top-most first (highest sort order, then
// later children first) and stops at the first raycast-target Image under
// the point. Inactive objects, disabled images and canvases, and subtrees
// under an opacity group with alpha 0 or blocksRaycasts off are skipped. The
// hit object's nearest active PointerHandler (itself, else an ancestor)
// receives the events; a hit with no handler still swallows the press, which
// is how a dialog's backdrop blocks the buttons behind it.
//
// Typed text goes to the focused InputField. Enabling a Canvas creates the
// service, so any screen with UI gets routing.

#include <deque>
#include <string_view>

#include "engine/Engine.h"
#include "engine/core/WeakRef.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class Canvas;
class Image;
class InputField;

struct UiHit {
    SceneObject* object = nullptr; // null: nothing of the UI is there
    Image* image = nullptr;
    Canvas* canvas = nullptr;
    explicit operator bool() const { return object != nullptr; }
};

class UiEventSystem final : public EngineSystem {
public:
    // The id Input's pointer is routed under.
    static constexpr int kInputPointer = 0;
    // Used by ui::press so it never disturbs a real pointer.
    static constexpr int kSimulatedPointer = -1;

    UiEventSystem();
    ~UiEventSystem() override;

    static UiEventSystem& get();
    static UiEventSystem* find();

    void pointerDown(vec2 position, int pointerId = 0, PointerButton button = PointerButton::Left);
    void pointerMove(vec2 position, int pointerId = 0);
    // True when the release completed a click.
    bool pointerUp(vec2 position, int pointerId = 0);
    // The pointer is gone (finger lifted, mouse left the window): a held
    // press ends without a click and the hover ends.
    void pointerLeave(int pointerId = 0);

    UiHit raycast(vec2 position) const;
    // The component that would receive a press at `position`, or null.
    Component* handlerAt(vec2 position) const;
    // The nearest active PointerHandler on the object or its ancestors, up to
    // its root canvas: what a press that hits this object goes to.
    static Component* handlerOf(const SceneObject& object);
    // Whether some UI catches the pointer there, handler or not.
    bool isOverUi(vec2 position) const { return bool(raycast(position)); }
    // At the pointer's latest position; the first form asks about any real
    // pointer. A full-screen touch area counts as UI like any other image.
    bool isPointerOverUi() const;
    bool isPointerOverUi(int pointerId) const;
    // The press a pointer is holding, or null.
    Component* pressTarget(int pointerId = 0) const;

    // Screen pixels a pointer must travel before a drag begins.
    float dragThreshold() const { return m_dragThreshold; }
    void setDragThreshold(float pixels) { m_dragThreshold = pixels > 0 ? pixels : 0; }
    bool followsInput() const { return m_followInput; }
    void setFollowInput(bool on) { m_followInput = on; }

    // Text entry for the focused field; ignored without one.
    void typeText(std::string_view utf8);
    void backspace();
    // Enter: the edit ends and the field loses the focus.
    void submit();
    InputField* focusedField() const;
    // Null clears the focus; the field that loses it ends its edit.
    void setFocus(InputField* field);

    void poll() override;

private:
    struct Pointer {
        int id = 0;
        vec2 position{0};
        vec2 pressPosition{0};
        PointerButton button = PointerButton::Left;
        bool present = false; // seen and not left
        bool down = false;
        bool dragging = false;
        WeakRef<Component> press;
        WeakRef<Component> hover;
    };

    Pointer& pointer(int id);
    const Pointer* findPointer(int id) const;
    void updateHover(Pointer& p, Component* under);
    // True when a click was delivered.
    bool releasePress(Pointer& p, vec2 delta, bool allowClick);
    void followInput();

    // A deque never moves its elements, so a handler that feeds another
    // pointer while we hold a reference cannot invalidate it.
    std::deque<Pointer> m_pointers;
    WeakRef<InputField> m_focus;
    float m_dragThreshold = 10;
    bool m_followInput = true;
    bool m_inputSeen = false;
    bool m_inputDown = false;
    vec2 m_inputPosition{0};
};

} // namespace engine::ui
