#pragma once
// What the desktop backend draws. Headless these are plain state: tests and
// game code read and switch them exactly as they would with a renderer.

#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

// Procedural shapes the backend knows how to build, each fitting a unit box
// (a cylinder or disc is 1 across; a plane is 1 x 1 in XZ; a ring has radius 1).
enum class MeshShape { Cube, Sphere, Cylinder, Capsule, Top, Disc, Ring, Plane, Cone };

class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Cube;
    // The shape's size in the object's space: visuals scale here, not through the
    // transform, so colliders on the same object keep their own dimensions.
    glm::vec3 size{1};
    std::shared_ptr<Material> material = std::make_shared<Material>();
    // Free-form hint for the backend's procedural look (a skin pattern, a prop kind).
    std::string style;
    bool castShadows = true;
};

// The marks a sprite can show.
enum class SpriteShape { Disc, Crosshair };

// A flat image facing up or towards the camera (decals, rings, markers).
class SpriteRenderer : public Component {
public:
    SpriteShape shape = SpriteShape::Disc;
    float size = 1.0f; // across, in world units before the object's scale
    glm::vec4 color{1};
    bool billboard = false;
};

// A soft dark blob under an object, projected onto the floor.
class ProjectedShadow : public Component {
public:
    float radius = 0.6f;
    float opacity = 0.5f;
};

// The kinds of effect an emitter shows; each has its own look in the backend.
enum class ParticleEffect { Glow, Sparks, Confetti, Blast };

// A burst or stream of particles. Headless it only keeps its playing state.
class ParticleEmitter : public Component {
public:
    ParticleEffect effect = ParticleEffect::Glow;
    // How far the effect reaches from its object, in world units before the
    // object's scale: a blast's fireball grows to this radius.
    float radius = 1.0f;
    glm::vec4 color{1};
    float duration = 1.0f;
    bool loop = false;

    void play();
    void stop();
    bool isPlaying() const;
    int playCount() const { return m_playCount; }
    // Seconds since the last play started (scaled time).
    float elapsed() const;

private:
    double m_startedAt = -1;
    bool m_stopped = true;
    int m_playCount = 0;
};

// A camera the renderer can look through; the one tagged "MainCamera" is used.
class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 500.0f;
    glm::vec4 background{0.12f, 0.14f, 0.2f, 1};

    // The enabled camera on the object tagged "MainCamera", else null.
    static Camera* main();
};

} // namespace engine
