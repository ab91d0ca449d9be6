/*
 * Connects two volume sliders to the sound controller and the save record. While a slider moves,
 * its value goes only to the mixer as a preview; the record changes when the player saves, and
 * discarding reads both sliders and mixer back from it. A missing slider or controller is skipped
 * without stopping the rest.
 */
#include "shell/audio/PFM_GameSettings.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"
#include "shared/SharedUtils.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/save/SaveData.h"

namespace shell {

using shared::SharedUtils;

void PFM_GameSettings::onEnable() { showStored(); }

void PFM_GameSettings::showStored() {
    const SaveData* save = SaveData::Instance.get();
    if (!save) return;
    // Without notifying: showing the stored values is not a change to preview.
    if (engine::ui::Slider* s = MusicSlider.get()) s->setValueWithoutNotify(save->MusicVolume);
    if (engine::ui::Slider* s = SFXSlider.get()) s->setValueWithoutNotify(save->SFXVolume);
}

void PFM_GameSettings::SetMusicVolume() {
    engine::ui::Slider* s = MusicSlider.get();
    if (PFM_SFXController* sfx = PFM_SFXController::Instance(); sfx && s) sfx->SetMusicVolume(s->value());
}

void PFM_GameSettings::SetSFXVolume() {
    engine::ui::Slider* s = SFXSlider.get();
    if (PFM_SFXController* sfx = PFM_SFXController::Instance(); sfx && s) sfx->SetSFXVolume(s->value());
}

void PFM_GameSettings::SaveSettings() {
    // The sliders are the source of the stored values; a slider that is gone leaves its old value
    // in the record.
    if (SaveData* save = SaveData::Instance.get()) {
        if (engine::ui::Slider* s = MusicSlider.get()) save->MusicVolume = s->value();
        if (engine::ui::Slider* s = SFXSlider.get()) save->SFXVolume = s->value();
        PFM_SaveSystem::SaveProgress();
    } else {
        SharedUtils::Log("No save data: the volumes are not stored", SharedUtils::MessageSource::PFM,
                         SharedUtils::MessageTypes::Error);
    }
    object().setActive(false);
}

void PFM_GameSettings::DiscardSettings() {
    showStored();
    // Previews touched only the mixer, so the record still holds the volumes to return to.
    if (PFM_SFXController* sfx = PFM_SFXController::Instance()) sfx->LoadDefaultVolumes();
    object().setActive(false);
}

} // namespace shell
