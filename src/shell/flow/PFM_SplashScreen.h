#pragma once
// The splash scene's screen: the publisher's logo, the game's
// initialisation, the splash sound, then after `WaitTime` seconds a fade into
// the game scene.

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"

namespace engine::ui {
class Image;
}

namespace shell {

class PFM_SplashScreen : public engine::Component {
public:
    float WaitTime = 3;
    // Shows the label's logo: tinted with the logo's own colour, hidden without one.
    engine::WeakRef<engine::ui::Image> BrandLogo;

    void start() override;

private:
    void continueSplash();
    engine::Routine SplashRoutine();
};

} // namespace shell
