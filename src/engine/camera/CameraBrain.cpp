#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Objects.h"
#include "engine/render/Renderers.h"
#include "engine/time/Time.h"

namespace engine {

void CameraBrain::add(VirtualCamera& camera) {
    if (std::find(m_live.begin(), m_live.end(), &camera) == m_live.end()) m_live.push_back(&camera);
}

void CameraBrain::remove(VirtualCamera& camera) { std::erase(m_live, &camera); }

void CameraBrain::animate() {
    // Poses are only what a window shows: where no frames are drawn the brain
    // still chooses the live shot, but no shot moves and neither does the camera.
    const bool drawn = Engine::get().drawsFrames();
    const float dt = Time::deltaTime();
    const double time = Time::time();

    VirtualCamera* best = nullptr;
    vec3 bestPos{0};
    quat bestRot{1, 0, 0, 0};
    // A step may enable or disable cameras: walk a copy. Ties go by activation
    // stamp, so the order of the walk never decides.
    m_stepping = m_live;
    for (VirtualCamera* v : m_stepping) {
        if (std::find(m_live.begin(), m_live.end(), v) == m_live.end() || !v->isActiveAndEnabled()) continue;
        vec3 p{0};
        quat r{1, 0, 0, 0};
        if (drawn) v->step(dt, time, p, r);
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationStamp() > best->activationStamp())) {
            best = v;
            bestPos = p;
            bestRot = r;
        }
    }
    if (!best) return;
    if (!drawn) {
        m_active = best;
        m_hasPose = false; // the first drawn frame starts from the shot, not a blend
        return;
    }

    if (best != m_active.get()) {
        if (m_hasPose && m_active) {
            m_blendFromPos = m_pos;
            m_blendFromRot = m_rot;
            m_blendFromFov = m_fov;
            m_blendLeft = blendSeconds;
        } else {
            m_blendLeft = 0;
        }
        m_active = best;
    }

    vec3 pos = bestPos;
    quat rot = bestRot;
    float fov = best->fieldOfView;
    if (m_blendLeft > 0) {
        m_blendLeft = std::max(0.0f, m_blendLeft - Time::unscaledDeltaTime());
        const float t = 1 - m_blendLeft / blendSeconds;
        const float s = t * t * (3 - 2 * t);
        pos = glm::mix(m_blendFromPos, bestPos, s);
        rot = math::slerp(m_blendFromRot, bestRot, s);
        fov = m_blendFromFov + (fov - m_blendFromFov) * s;
    }
    m_pos = pos;
    m_rot = rot;
    m_fov = fov;
    m_hasPose = true;

    if (Camera* cam = Camera::main()) {
        cam->transform().setPositionAndRotation(pos, rot);
        cam->fieldOfView = fov;
    }
}

} // namespace engine
