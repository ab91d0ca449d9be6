/*
 * Walks the scene's objects once a frame and turns their active components into plain draw records
 * in a SceneFrame. Meshes and emitters go through helpers that work out spin, colour and elapsed
 * time; the other kinds are copied directly. The frame is rebuilt from empty each time, while
 * ActivationPlays carries emitter start times from one frame to the next.
 */
#include "backend/desktop/render/SceneCollector.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Objects.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace backend::desktop {

using namespace engine;

void SceneFrame::clear() {
    meshes.clear();
    shadows.clear();
    sprites.clear();
    emitters.clear();
    nameTags.clear();
}

std::uint32_t stableSeed(const std::string& name, std::uint32_t salt) {
    std::uint32_t h = 2166136261U ^ salt;
    // Bytes are read as unsigned, so non-ASCII names hash alike whether or not plain char is
    // signed; overflow wraps by design.
    for (unsigned char c : name) h = (h ^ c) * 16777619U;
    return h;
}

namespace {

void addMesh(SceneFrame& f, const MeshRenderer& r, double time) {
    MeshDraw d;
    d.shape = r.shape;
    d.world = r.transform().localToWorldMatrix();
    d.size = r.size;
    d.castShadows = r.castShadows;
    std::string texture;
    vec4 tint(1);
    if (r.material) {
        d.color = r.material->color();
        if (auto t = r.material->texture("_AlbedoMap")) {
            texture = t->name;
            tint = t->tint;
        }
    }
    d.color *= tint;
    d.style = parseSurfaceStyle(r.style, texture);
    if (d.shape == MeshShape::Top) {
        // Each top turns at its own phase so neighbours never spin in step.
        // The names up the chain include the top's own (skin / skin set / top).
        std::string path;
        int depth = 0;
        for (const SceneObject* o = &r.object(); o && depth < 3; o = o->parent(), ++depth) path += o->name() + "/";
        const float phase = float(stableSeed(path) % 628) / 100.0f;
        // The whole turns are dropped in double before narrowing, so a long run keeps a smooth
        // angle: at 1.25 s, 2.75 turns leave 0.75, about 4.71 radians, plus the phase.
        const float angle = float(std::fmod(time * kTopSpinTurnsPerSecond, 1.0) * 2 * 3.14159265358979) + phase;
        // Multiplied on the right of the pose, so a tilted top spins about its own axis, not the
        // world's.
        d.world = glm::rotate(d.world, -angle, vec3(0, 1, 0));
    }
    f.meshes.push_back(d);
}

void addEmitter(SceneFrame& f, const ParticleEmitter& p, double time, ActivationPlays* plays) {
    float elapsed = p.elapsed();
    if (!p.isPlaying()) {
        // An emitter that was played and has stopped shows nothing; only one never played falls
        // back to its activation time.
        if (p.playCount() > 0 || !plays) return;
        elapsed = plays->elapsed(p, time);
        // The lookup above has already marked the entry as seen, so a finished one-shot stays
        // finished while its object remains active instead of restarting.
        if (!p.loop && elapsed > p.duration) return;
    }
    EmitterDraw d;
    d.position = p.transform().position();
    d.radius = p.radius * p.transform().lossyScale().x;
    d.effect = p.effect;
    d.color = p.color;
    d.elapsed = elapsed;
    d.duration = p.duration;
    d.loop = p.loop;
    // The play count salts the seed, so replaying an emitter gives a different scatter, while
    // within one play the seed holds still.
    d.seed = stableSeed(p.object().name() + (p.object().parent() ? p.object().parent()->name() : ""),
                        std::uint32_t(p.playCount()));
    f.emitters.push_back(d);
}

} // namespace

float ActivationPlays::elapsed(const ParticleEmitter& emitter, double time) {
    for (Entry& e : m_entries) {
        // Both numbers must match, so a slot that returns with another generation starts from
        // zero.
        if (e.slot == emitter.handleSlot() && e.generation == emitter.handleGeneration()) {
            e.seen = true;
            return float(time - e.since);
        }
    }
    m_entries.push_back({emitter.handleSlot(), emitter.handleGeneration(), time, true});
    return 0;
}

void ActivationPlays::endFrame() {
    // Erase before resetting the flags; the other way round every entry would be lost.
    std::erase_if(m_entries, [](const Entry& e) { return !e.seen; });
    for (Entry& e : m_entries) e.seen = false;
}

void collectScene(SceneFrame& f, double time, ActivationPlays* plays) {
    f.clear();
    if (!Engine::tryGet()) return;
    forEachObject([&](SceneObject& o) {
        for (const auto& c : o.components()) {
            if (!c->isAlive() || !c->isActiveAndEnabled()) continue;
            Component* comp = c.get();
            if (auto* mesh = dynamic_cast<MeshRenderer*>(comp)) {
                addMesh(f, *mesh, time);
            } else if (auto* shadow = dynamic_cast<ProjectedShadow*>(comp)) {
                f.shadows.push_back({o.transform().position(), shadow->radius, shadow->opacity});
            } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(comp)) {
                f.sprites.push_back({o.transform().localToWorldMatrix(), o.transform().position(),
                                     o.transform().lossyScale().x, sprite->size, sprite->shape, sprite->color,
                                     sprite->billboard});
            } else if (auto* emitter = dynamic_cast<ParticleEmitter*>(comp)) {
                addEmitter(f, *emitter, time, plays);
            } else if (auto* text = dynamic_cast<ui::Text*>(comp)) {
                // Texts outside every canvas live in the world: name tags over the bots.
                if (!ui::rootCanvasOf(o) && !text->runs().empty())
                    f.nameTags.push_back({o.transform().position(), text->runs(), text->fontSize()});
            }
        }
        return true;
    });
    // Must follow the walk, which marks the entries: an emitter not reached this frame is
    // forgotten and starts again from zero when next active.
    if (plays) plays->endFrame();
}

} // namespace backend::desktop
