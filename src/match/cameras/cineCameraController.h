#pragma once
// The match's virtual cameras: the follow view with explosion shakes, and
// the victory view once one top remains.

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"

namespace engine {
class VirtualCamera;
struct CameraNoise;
} // namespace engine

namespace match {

class cineCameraController : public engine::Component {
public:
    static cineCameraController* instance();

    engine::WeakRef<engine::VirtualCamera> virtualCamera;
    float startIntensity = 0;
    float shakeTimerTotal = 0;
    engine::CameraNoise* noiseStage = nullptr;
    bool startShake = false;
    engine::WeakRef<engine::VirtualCamera> followCamera;
    engine::WeakRef<engine::VirtualCamera> GameWinCamera;

    void shakeCamera(float intensity, float time);
    void GameWinState();

    void awake() override;
    void update() override;
};

} // namespace match
