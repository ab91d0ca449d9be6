/*
 * Draws a frame in passes whose order matters: opaque meshes, then decals and sprites, then
 * see-through meshes and fireballs from far to near, then particles. initialise builds the shaders
 * and shape meshes; if it fails, render just clears the screen. Lit programs for other patterns
 * and rim meshes are created on first need and kept. The passes share GL state: drawDecals
 * restores the opaque settings, while drawParticles leaves blending on and depth writes off for
 * render to undo. The lit program and its per-frame uniforms are tracked to avoid setting them
 * again for each mesh.
 */
#include "backend/desktop/render/Renderer3D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "backend/desktop/render/Shaders.h"
#include "engine/platform/Log.h"

namespace backend::desktop {

using engine::MeshShape;
using engine::vec3;
using engine::vec4;

namespace {

const vec3 kLightDirection = glm::normalize(vec3(0.35f, -1.0f, 0.45f));
// Must match both the values written by pushParticle and the three groups of four set up in
// initialise.
constexpr int kFloatsPerParticleVertex = 12;

// initialise fills one mesh slot for each entry, and meshFor dereferences the slot without a test,
// so a new shape has to be listed here before it can be drawn.
const MeshShape kAllShapes[] = {MeshShape::Cube, MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Capsule, MeshShape::Top,
                                MeshShape::Disc, MeshShape::Ring,   MeshShape::Plane,    MeshShape::Cone};

// Rounds to hundredths so that nearly equal sizes share a mesh: 4.996 and 5.004 both become 500.
int quantise(float v) { return int(std::lround(v * 100.0f)); }

// Writes two triangles as six full vertices, 72 floats in all. The vertices of a particle share
// its centre and differ only in the corner values; the camera's right and up vectors are passed to
// the shader separately.
void pushParticle(std::vector<float>& out, vec3 center, const Particle& p) {
    static const float corners[6][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    const vec3 c = center + p.offset;
    for (const auto& k : corners) {
        out.insert(out.end(), {c.x, c.y, c.z, p.size, p.color.r, p.color.g, p.color.b, p.color.a, k[0], k[1], p.angle,
                               p.shape == ParticleShape::Flake ? 1.0f : 0.0f});
    }
}

} // namespace

Renderer3D::Renderer3D() = default;

Renderer3D::~Renderer3D() {
    if (m_particleVbo) glDeleteBuffers(1, &m_particleVbo);
    if (m_particleVao) glDeleteVertexArrays(1, &m_particleVao);
}

bool Renderer3D::initialise() {
    // Stops at the first program that fails. The plain pattern is required because litProgram
    // falls back on it.
    m_ready = litProgram(Pattern::Plain) != nullptr && m_decal.build("decal", shaders::kDecalVertex, shaders::kDecalFragment) &&
              m_particle.build("particle", shaders::kParticleVertex, shaders::kParticleFragment);
    if (!m_ready) {
        engine::Log::error("3D renderer unavailable: the scene will not be drawn");
        return false;
    }
    for (MeshShape s : kAllShapes) {
        auto mesh = std::make_unique<GpuMesh>();
        mesh->upload(buildShape(s));
        m_shapes[int(s)] = std::move(mesh);
    }
    glGenVertexArrays(1, &m_particleVao);
    glGenBuffers(1, &m_particleVbo);
    glBindVertexArray(m_particleVao);
    // The attribute pointers below record the buffer bound at this moment, so the binding has to
    // come first. drawParticles later refills the same buffer, which leaves these pointers valid.
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    const GLsizei stride = kFloatsPerParticleVertex * sizeof(float);
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        // The groups start at bytes 0, 16 and 32 of a 48-byte vertex: centre and size, colour,
        // then corner, angle and flake flag.
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(std::uintptr_t(i * 4 * sizeof(float))));
    }
    glBindVertexArray(0);
    return true;
}

// Returns the mesh to draw and writes its matrix to model. The reference stays owned by this
// renderer.
const GpuMesh& Renderer3D::meshFor(const MeshDraw& d, glm::mat4& model) {
    // Rims are built at their real size so the tube keeps its thickness.
    if (d.style.kind == SurfaceKind::Rim || d.style.kind == SurfaceKind::RimSquare) {
        const bool square = d.style.kind == SurfaceKind::RimSquare;
        auto key = std::make_tuple(square ? 1 : 0, quantise(d.size.x), quantise(d.size.z));
        auto& slot = m_sized[key];
        if (!slot) {
            slot = std::make_unique<GpuMesh>();
            // size.x is the full side of a square rim but the radius of a round one, hence the
            // halving in one case only. The first size seen for a key decides the geometry that
            // others rounding to it will share.
            slot->upload(square ? buildSquareFrame(d.size.x / 2, 0.4f, 0.16f) : buildTorus(d.size.x, 0.22f));
        }
        // The size is already in the vertices; scaling here would apply it twice and distort the
        // tube.
        model = d.world;
        return *slot;
    }
    model = glm::scale(d.world, d.size);
    return *m_shapes[int(d.shape)];
}

// Returns null only when the plain program itself is unusable. A failed pattern keeps its empty
// slot, so it is compiled and logged once rather than at every draw.
GlProgram* Renderer3D::litProgram(Pattern pattern) {
    auto& slot = m_lit[int(pattern)];
    if (!slot) {
        slot = std::make_unique<GlProgram>();
        const std::string source =
            "#version 330 core\n#define uPattern " + std::to_string(int(pattern)) + "\n" + shaders::kLitFragmentBody;
        if (!slot->build("lit " + std::to_string(int(pattern)), shaders::kLitVertex, source.c_str())) {
            engine::Log::warning("Surface pattern " + std::to_string(int(pattern)) + " falls back to plain colour");
        }
    }
    if (slot->valid()) return slot.get();
    if (pattern == Pattern::Plain) return nullptr;
    return litProgram(Pattern::Plain);
}

void Renderer3D::drawLit(const MeshDraw& d, const glm::mat4& model, const GpuMesh& mesh) {
    GlProgram* program = litProgram(d.style.pattern);
    if (!program) return;
    // Comparing programs rather than patterns also covers patterns that fell back to the same
    // plain program.
    if (program != m_litCurrent) {
        program->use();
        m_litCurrent = program;
    }
    GlProgram& p = *program;
    // Uniform values stay with their program, so camera, light, fog and time are sent once per
    // program per frame. The program must already be in use, as glUniform calls act on the current
    // one.
    if (std::find(m_litPrepared.begin(), m_litPrepared.end(), program) == m_litPrepared.end()) {
        const FrameParams& f = m_params;
        glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(f.camera->viewProjection));
        glUniform3fv(p.uniform("uLightDir"), 1, glm::value_ptr(kLightDirection));
        glUniform3fv(p.uniform("uEye"), 1, glm::value_ptr(f.camera->eye));
        glUniform3f(p.uniform("uFogColor"), f.background.r, f.background.g, f.background.b);
        glUniform2f(p.uniform("uFog"), 70.0f, 190.0f);
        glUniform1f(p.uniform("uTime"), f.time);
        m_litPrepared.push_back(program);
    }
    const glm::mat3 linear(model);
    const float det = glm::determinant(linear);
    // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by 2
    // halves the normal's x part. A flattened model has no inverse, so it gets the identity
    // instead.
    const glm::mat3 normalMat = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(linear)) : glm::mat3(1);
    glUniformMatrix4fv(p.uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(p.uniform("uNormalMat"), 1, GL_FALSE, glm::value_ptr(normalMat));
    glUniform4fv(p.uniform("uColor"), 1, glm::value_ptr(d.color));
    const vec4 second = d.style.hasSecondary ? d.style.secondary : contrastingColor(d.color);
    glUniform3f(p.uniform("uColor2"), second.r, second.g, second.b);
    glUniform1f(p.uniform("uVariant"), d.style.kind == SurfaceKind::RimSquare ? 1.0f : 0.0f);
    // Negative scales mirror the winding; draw those two-sided.
    if (det < 0) glDisable(GL_CULL_FACE);
    mesh.draw();
    if (det < 0) glEnable(GL_CULL_FACE);
    ++m_stats.meshes;
}

void Renderer3D::render(const SceneFrame& frame, const ViewProjection& camera, vec4 background, glm::ivec2 viewport,
                        float time) {
    // The counters describe a single frame and restart even when nothing else is drawn.
    m_stats = {};
    glViewport(0, 0, viewport.x, viewport.y);
    // glClear obeys the scissor rectangle and the depth mask, so leftovers from other drawing
    // would leave parts of the old frame or its depth in place.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_ready) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // The world is left-handed: outward faces appear clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    // m_params keeps a pointer to the caller's camera, which is meaningful only during this call.
    // Clearing the prepared list makes each program take the new frame's values.
    m_params = {&camera, background, time};
    m_litPrepared.clear();
    m_litCurrent = nullptr;
    m_transparent.clear();
    for (const MeshDraw& d : frame.meshes) {
        glm::mat4 model;
        const GpuMesh& mesh = meshFor(d, model);
        // See-through surfaces wait until the opaque scene is complete, so they blend over it.
        // Blast surfaces wait even at full alpha, and an alpha of 0.9995 still counts as opaque.
        if (d.color.a < 0.999f || d.style.kind == SurfaceKind::Blast) {
            // The entry points into the frame's own mesh list. Depth is measured along the view
            // direction from the eye to the mesh's origin, not to its nearest surface.
            m_transparent.push_back({&d, model, glm::dot(vec3(model[3]) - camera.eye, camera.forward)});
            continue;
        }
        // Planes and discs are one-sided cards; show their underside too.
        const bool flat = d.shape == MeshShape::Plane || d.shape == MeshShape::Disc;
        if (flat) glDisable(GL_CULL_FACE);
        drawLit(d, model, mesh);
        if (flat) glEnable(GL_CULL_FACE);
    }

    drawDecals(frame, camera, time);

    // Fireballs and see-through meshes, far to near.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth testing stays on, so solid objects still hide these surfaces, but writing depth would
    // let one see-through surface block another behind it.
    glDepthMask(GL_FALSE);
    // The prepared list is kept: the lit programs still hold this frame's uniforms, and only the
    // binding was lost.
    m_litCurrent = nullptr; // the decals had their own program bound
    MeshDraw shell;
    shell.shape = MeshShape::Sphere;
    shell.style = parseSurfaceStyle("blast");
    std::vector<MeshDraw> shells;
    for (const EmitterDraw& e : frame.emitters) {
        if (e.effect != engine::ParticleEffect::Blast) continue;
        const BlastShell b = blastShell(e.elapsed, e.duration, e.radius);
        if (b.alpha <= 0 || b.radius <= 0) continue;
        MeshDraw s = shell;
        s.color = vec4(vec3(e.color), b.alpha);
        s.world = glm::translate(glm::mat4(1), e.position);
        // The sphere mesh is 1 across, so a blast radius of 3 needs a scale of 6.
        s.size = vec3(2 * b.radius);
        shells.push_back(s);
    }
    // Pointers are taken only once shells is complete, since growing the vector could move its
    // elements. It also has to outlive the drawing loop below.
    for (const MeshDraw& s : shells)
        m_transparent.push_back({&s, glm::scale(s.world, s.size), glm::dot(vec3(s.world[3]) - camera.eye, camera.forward)});
    // Largest depth first: a mesh at 12 is drawn before one at 5, so the nearer blends over the
    // farther.
    std::sort(m_transparent.begin(), m_transparent.end(), [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });
    for (const Transparent& t : m_transparent) {
        glm::mat4 unused;
        // The matrix was computed when the entry was queued; this call is only for the mesh.
        drawLit(*t.mesh, t.model, meshFor(*t.mesh, unused));
    }

    drawParticles(frame, camera);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Relies on drawDecals having bound the decal program and set the blending, and draws the shared
// unit plane with the given matrix.
void Renderer3D::drawDecal(const glm::mat4& model, int kind, vec4 color) {
    glUniformMatrix4fv(m_decal.uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    glUniform1i(m_decal.uniform("uKind"), kind);
    glUniform4fv(m_decal.uniform("uColor"), 1, glm::value_ptr(color));
    m_shapes[int(MeshShape::Plane)]->draw();
    ++m_stats.decals;
}

void Renderer3D::drawDecals(const SceneFrame& frame, const ViewProjection& camera, float time) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The negative offset pulls decals slightly towards the viewer in depth, so one lying on a
    // floor does not flicker against it.
    glPolygonOffset(-2.0f, -2.0f);
    m_decal.use();
    glUniformMatrix4fv(m_decal.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(camera.viewProjection));
    glUniform1f(m_decal.uniform("uTime"), time);
    for (const ShadowDraw& s : frame.shadows) {
        // The plane is 1 across, so doubling the radius gives the wanted width; y stays 1 because
        // the plane has no thickness.
        const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1), s.position), vec3(2 * s.radius, 1, 2 * s.radius));
        drawDecal(m, shaders::kDecalShadow, vec4(0, 0, 0, s.opacity));
    }
    for (const SpriteDraw& s : frame.sprites) {
        const bool crosshair = s.shape == engine::SpriteShape::Crosshair;
        const float size = s.size;
        glm::mat4 m;
        if (s.billboard) {
            glm::mat4 basis(1);
            // The plane lies in XZ facing +Y, so its x axis maps to the camera's right, its z axis
            // to up, and its face towards the viewer. Only the position and scale of the sprite
            // matter here, not its world rotation.
            basis[0] = vec4(camera.right, 0);
            basis[1] = vec4(-camera.forward, 0);
            basis[2] = vec4(camera.up, 0);
            m = glm::translate(glm::mat4(1), s.position) * basis * glm::scale(glm::mat4(1), vec3(size * s.scale));
        } else {
            m = glm::scale(s.world, vec3(size, 1, size));
        }
        drawDecal(m, crosshair ? shaders::kDecalCrosshair : shaders::kDecalDisc, s.color);
    }
    for (const EmitterDraw& e : frame.emitters) {
        if (e.effect != engine::ParticleEffect::Blast) continue;
        // The same function sizes the fireball, so ring and shell grow and fade together.
        const BlastShell b = blastShell(e.elapsed, e.duration, e.radius);
        if (b.alpha <= 0) continue;
        // The shock ring on the floor marks the blast's reach.
        const float r = b.radius;
        const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1), e.position + vec3(0, 0.08f, 0)), vec3(2 * r, 1, 2 * r));
        drawDecal(m, shaders::kDecalShockRing, vec4(1, 0.8f, 0.5f, b.alpha));
    }
    // Culling, depth writes and blending return to the opaque pass's settings.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer3D::drawParticles(const SceneFrame& frame, const ViewProjection& camera) {
    m_alphaVerts.clear();
    m_addVerts.clear();
    for (const EmitterDraw& e : frame.emitters) {
        // emitParticles appends, so without this clear each emitter would draw the earlier ones'
        // particles again at its own position.
        m_scratch.clear();
        emitParticles({e.effect, e.radius, e.color, e.elapsed, e.duration, e.loop, e.seed}, m_scratch);
        for (const Particle& p : m_scratch) pushParticle(p.additive ? m_addVerts : m_alphaVerts, e.position, p);
        m_stats.particles += int(m_scratch.size());
    }
    if (m_alphaVerts.empty() && m_addVerts.empty()) return;
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    m_particle.use();
    glUniformMatrix4fv(m_particle.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(camera.viewProjection));
    glUniform3fv(m_particle.uniform("uRight"), 1, glm::value_ptr(camera.right));
    glUniform3fv(m_particle.uniform("uUp"), 1, glm::value_ptr(camera.up));
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    auto batch = [&](const std::vector<float>& verts, GLenum dst) {
        if (verts.empty()) return;
        // The destination factor is all that separates the batches: one minus alpha covers what
        // lies behind, while one adds light to it.
        glBlendFunc(GL_SRC_ALPHA, dst);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(float)), verts.data(), GL_STREAM_DRAW);
        // Twelve floats make a vertex, so two particles, 144 floats, draw 12 vertices.
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size() / kFloatsPerParticleVertex));
    };
    // Flakes go first so that glowing particles add their light on top of them. Additive results
    // do not depend on the order within their batch.
    batch(m_alphaVerts, GL_ONE_MINUS_SRC_ALPHA);
    batch(m_addVerts, GL_ONE);
    glEnable(GL_CULL_FACE);
}

} // namespace backend::desktop
