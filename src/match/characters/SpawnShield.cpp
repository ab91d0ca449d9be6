#include "match/characters/SpawnShield.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Objects.h"
#include "engine/render/Renderers.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "match/characters/CharacterBase.h"

namespace match {

using namespace engine;

void SpawnShield::start() {
    const auto* base = getComponent<CharacterBase>();
    m_until = base ? base->ProtectedUntil : 0;
    // A glowing disc on the floor (the top's origin is its tip) around the top, wider than it.
    SceneObject* aura = createObject("ShieldAura", &object());
    aura->transform().setLocalPosition(vec3(0, 0.03f, 0));
    auto* disc = aura->addComponent<SpriteRenderer>();
    disc->shape = SpriteShape::Disc;
    disc->size = 2.4f;
    disc->color = {0.15f, 0.45f, 1.0f, 0.6f};
    m_aura = aura;
    m_auraSprite = disc;
    showLabel(m_until - Time::time());
}

void SpawnShield::showLabel(double left) {
    if (SceneObject* badge = Badge.get()) badge->setActive(left > 0);
    ui::Text* label = Label.get();
    if (!label) return;
    if (left <= 0) {
        label->setText("");
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "PROTECTED %.1f", left);
    label->setText(text);
}

void SpawnShield::update() {
    const double left = m_until - Time::time();
    if (left <= 0) {
        destroy(this);
        return;
    }
    // Pulses, and fades over the last half second so its end is seen coming.
    if (SpriteRenderer* disc = m_auraSprite.get()) {
        const float pulse = 0.55f + 0.15f * std::sin(float(Time::time()) * 12.0f);
        disc->color.a = pulse * float(std::min(1.0, left / 0.5));
    }
    showLabel(left);
}

void SpawnShield::onDestroy() {
    if (SceneObject* aura = m_aura.get()) destroy(aura);
    showLabel(0);
}

} // namespace match
