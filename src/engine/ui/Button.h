#pragma once
// A control that runs its onClick listeners when clicked (left button down
// and up over it) while interactable. Scene builders bind it to an
// argument-less operation of a component:
//
//   button->bind(pauseMenu, &PauseMenu::Resume);
//
// The target is held by a weak handle: once it is destroyed the binding is
// skipped (with a warning) instead of calling into freed memory.

#include <type_traits>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable {
public:
    Event<> onClick;

    // The operation may be inherited; its result, if any, is ignored.
    // Returns the listener id (0, logged, for a null target or operation).
    template <class T, class Owner, class R>
    ListenerId bind(T* target, R (Owner::*operation)()) {
        static_assert(std::is_base_of_v<Owner, T>, "the operation must belong to the target's class");
        return bindImpl(target, operation);
    }
    template <class T, class Owner, class R>
    ListenerId bind(T* target, R (Owner::*operation)() const) {
        static_assert(std::is_base_of_v<Owner, T>, "the operation must belong to the target's class");
        return bindImpl(target, operation);
    }
    // Removes the latest binding to `target`.
    bool unbind(const Component* target) { return onClick.remove(static_cast<const void*>(target)); }

    void onPointerClick(const PointerEvent& e) override;

private:
    template <class T, class Operation>
    ListenerId bindImpl(T* target, Operation operation) {
        static_assert(std::is_base_of_v<Component, T>, "buttons bind operations of components");
        if (!target || !operation) {
            reportBadBinding();
            return 0;
        }
        WeakRef<T> ref(target);
        return onClick.add(
            [this, ref, operation] {
                if (T* t = ref.get())
                    (t->*operation)();
                else
                    reportMissingTarget();
            },
            static_cast<const void*>(static_cast<const Component*>(target)));
    }
    void reportBadBinding() const;
    void reportMissingTarget() const;
};

} // namespace engine::ui
