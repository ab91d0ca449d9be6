#pragma once
// Draws one collected scene frame with OpenGL 3.3: lit procedural surfaces
// (opaque first), then blob shadows and flat sprites, the blast's fireball,
// and particles. Needs a current GL context for its whole life.

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <glm/vec2.hpp>

#include "backend/desktop/render/GlProgram.h"
#include "backend/desktop/render/GpuMesh.h"
#include "backend/desktop/render/Particles.h"
#include "backend/desktop/render/SceneCollector.h"
#include "backend/desktop/render/ViewProjection.h"

namespace backend::desktop {

struct RenderStats {
    int meshes = 0;
    int decals = 0;
    int particles = 0;
};

class Renderer3D {
public:
    Renderer3D();
    ~Renderer3D();
    Renderer3D(const Renderer3D&) = delete;
    Renderer3D& operator=(const Renderer3D&) = delete;

    // False (logged) when a shader does not build; render() then only clears.
    bool initialise();
    void render(const SceneFrame& frame, const ViewProjection& camera, engine::vec4 background, glm::ivec2 viewport,
                float time);
    const RenderStats& stats() const { return m_stats; }

private:
    struct Transparent {
        const MeshDraw* mesh;
        glm::mat4 model;
        float depth;
    };
    const GpuMesh& meshFor(const MeshDraw& draw, glm::mat4& model);
    // The lit program for one pattern, built on first use; the plain one if that fails.
    GlProgram* litProgram(Pattern pattern);
    void drawLit(const MeshDraw& draw, const glm::mat4& model, const GpuMesh& mesh);
    void drawDecals(const SceneFrame& frame, const ViewProjection& camera, float time);
    void drawDecal(const glm::mat4& model, int kind, engine::vec4 color);
    void drawParticles(const SceneFrame& frame, const ViewProjection& camera);

    struct FrameParams {
        const ViewProjection* camera = nullptr;
        engine::vec4 background{0};
        float time = 0;
    };

    bool m_ready = false;
    std::map<int, std::unique_ptr<GlProgram>> m_lit;
    std::vector<const GlProgram*> m_litPrepared; // have this frame's uniforms
    GlProgram* m_litCurrent = nullptr;
    FrameParams m_params;
    GlProgram m_decal, m_particle;
    std::map<int, std::unique_ptr<GpuMesh>> m_shapes;
    std::map<std::tuple<int, int, int>, std::unique_ptr<GpuMesh>> m_sized;
    GLuint m_particleVao = 0, m_particleVbo = 0;
    std::vector<Particle> m_scratch;
    std::vector<float> m_alphaVerts, m_addVerts;
    std::vector<Transparent> m_transparent;
    RenderStats m_stats;
};

} // namespace backend::desktop
