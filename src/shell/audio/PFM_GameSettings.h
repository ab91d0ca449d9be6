#pragma once
// The settings screen: a music and an effects slider (linear 0..1) that
// preview live through the sound controller, and are stored in the save
// record or put back.

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"

namespace engine::ui {
class Slider;
}

namespace shell {

class PFM_GameSettings : public engine::Component {
public:
    engine::WeakRef<engine::ui::Slider> MusicSlider;
    engine::WeakRef<engine::ui::Slider> SFXSlider;

    // Bound to the sliders' changes.
    void SetMusicVolume();
    void SetSFXVolume();
    void SaveSettings();
    void DiscardSettings();

    void onEnable() override;

private:
    void showStored();
};

} // namespace shell
