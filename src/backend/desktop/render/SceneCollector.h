#pragma once
// One frame of the scene as the renderer sees it: every active, enabled mesh,
// blob shadow, sprite, playing particle emitter and world-space name tag,
// with their world poses. Plain data, built without any graphics context.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "backend/desktop/render/SurfaceStyle.h"
#include "engine/render/Renderers.h"
#include "engine/ui/TextMarkup.h"

namespace backend::desktop {

struct MeshDraw {
    engine::MeshShape shape = engine::MeshShape::Cube;
    glm::mat4 world{1}; // the object's pose, spin included; the shape's size is separate
    engine::vec3 size{1};
    engine::vec4 color{1};
    SurfaceStyle style;
    bool castShadows = true;
};

struct ShadowDraw {
    engine::vec3 position{0};
    float radius = 0.5f;
    float opacity = 0.5f;
};

struct SpriteDraw {
    glm::mat4 world{1};
    engine::vec3 position{0};
    float scale = 1; // the object's, already in `world`
    float size = 1;  // across, before the object's scale
    engine::SpriteShape shape = engine::SpriteShape::Disc;
    engine::vec4 color{1};
    bool billboard = false;
};

struct EmitterDraw {
    engine::vec3 position{0};
    float radius = 1; // the object's scale included
    engine::ParticleEffect effect = engine::ParticleEffect::Glow;
    engine::vec4 color{1};
    float elapsed = 0;
    float duration = 1;
    bool loop = false;
    std::uint32_t seed = 0;
};

struct NameTagDraw {
    engine::vec3 position{0};
    std::vector<engine::ui::ColoredRun> runs;
    float fontSize = 14;
};

struct SceneFrame {
    std::vector<MeshDraw> meshes;
    std::vector<ShadowDraw> shadows;
    std::vector<SpriteDraw> sprites;
    std::vector<EmitterDraw> emitters;
    std::vector<NameTagDraw> nameTags;

    void clear();
};

// Emitters that were never played start when their object becomes active
// (the blast effect is switched on, not played). Remembers, per emitter,
// when it was first seen active; one not seen in a frame starts over.
class ActivationPlays {
public:
    // Seconds since the emitter was first seen active, counting from `time`.
    float elapsed(const engine::ParticleEmitter& emitter, double time);
    // Forgets emitters not seen since the previous call.
    void endFrame();

private:
    struct Entry {
        std::uint32_t slot, generation;
        double since;
        bool seen;
    };
    std::vector<Entry> m_entries;
};

// Turns per second of a top's visual spin.
inline constexpr float kTopSpinTurnsPerSecond = 2.2f;

// Replaces `frame` with what the loaded scenes show at scaled time `time`.
void collectScene(SceneFrame& frame, double time, ActivationPlays* activationPlays = nullptr);

// A stable number for an object, the same in every run.
std::uint32_t stableSeed(const std::string& name, std::uint32_t salt = 0);

} // namespace backend::desktop
