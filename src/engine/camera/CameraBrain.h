#pragma once
// Drives the main camera (the enabled Camera tagged "MainCamera") from the
// live virtual camera of highest priority. Runs in the animation step, after
// gameplay has moved the targets.

#include <vector>

#include "engine/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/WeakRef.h"

namespace engine {

class VirtualCamera;

class CameraBrain final : public EngineSystem {
public:
    float blendSeconds = 0.6f;

    void animate() override;
    VirtualCamera* activeCamera() const { return m_active.get(); }

    static CameraBrain& get() { return Engine::get().service<CameraBrain>(); }

    // Virtual cameras while live (enabled on an active object), in the order they went live.
    void add(VirtualCamera& camera);
    void remove(VirtualCamera& camera);

private:
    // Each removes itself when it stops being live, so no entry outlives its camera.
    std::vector<VirtualCamera*> m_live;
    std::vector<VirtualCamera*> m_stepping;
    WeakRef<VirtualCamera> m_active;
    vec3 m_blendFromPos{0};
    quat m_blendFromRot{1, 0, 0, 0};
    float m_blendFromFov = 60;
    float m_blendLeft = 0;
    bool m_hasPose = false;
    vec3 m_pos{0};
    quat m_rot{1, 0, 0, 0};
    float m_fov = 60;
};

} // namespace engine
