#pragma once
// Shows a top's protection (CharacterBase::ProtectedUntil, during which
// pushes by contacts and the blast leave it alone): an aura on the floor
// around it and an optional label counting it down. Removes itself when the
// protection ends.

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"

namespace engine::ui {
class Text;
}
namespace engine {
class SpriteRenderer;
}

namespace match {

class SpawnShield : public engine::Component {
public:
    // "PROTECTED 1.4" while it lasts, on a badge shown meanwhile.
    engine::WeakRef<engine::SceneObject> Badge;
    engine::WeakRef<engine::ui::Text> Label;

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void showLabel(double left);
    double m_until = 0;
    engine::WeakRef<engine::SceneObject> m_aura;
    engine::WeakRef<engine::SpriteRenderer> m_auraSprite;
};

} // namespace match
