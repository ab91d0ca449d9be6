#pragma once
// The game's one sound player, surviving scene loads: a looping music source,
// an effects source, and a mixer whose exposed "MusicVolume" and "SFXVolume"
// carry the player's volumes. Callers ask by sound type.
//
// Volumes are linear 0..1 everywhere above this class (sliders, the save
// record); the engine's mixer takes decibels, so the controller converts on
// the way in (1.0 is 0 dB, 0 is silence).
//
// A cross-fade runs one fade routine at a time: starting another replaces
// the running one, so two never write the music volume in the same frame.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/WeakRef.h"
#include "shared/SingletonPersistent.h"
#include "shell/audio/SoundType.h"

namespace shell {

class PFM_SFXController : public shared::SingletonPersistent<PFM_SFXController> {
public:
    enum class FadeType : int { In = 0, Out = 1 };

    static constexpr const char* kMusicVolume = "MusicVolume";
    static constexpr const char* kSFXVolume = "SFXVolume";

    // Scene data.
    float SoundFadeDuration = 0.5f;
    std::shared_ptr<engine::AudioClip> SplashScreen;
    std::shared_ptr<engine::AudioClip> MenusMusic;
    std::shared_ptr<engine::AudioClip> GamePlayMusic;
    float MenusMusicVolume = 1.0f;
    float GamePlayVolume = 1.0f;
    std::shared_ptr<engine::AudioClip> LevelComplete;
    std::shared_ptr<engine::AudioClip> LevelFailed;
    std::shared_ptr<engine::AudioClip> CountDown;
    std::shared_ptr<engine::AudioClip> ButtonPress;
    std::shared_ptr<engine::AudioClip> VirtualItemPurchase;
    engine::WeakRef<engine::AudioSource> BGAudioSource;
    engine::WeakRef<engine::AudioSource> SFXAudioSource;
    std::shared_ptr<engine::AudioMixer> SoundMixer;
    // The menu music has been started and not replaced since.
    bool Initialized = false;

    void PlaySingleSFX(SoundType audioType);
    void PlayMusicLoop(SoundType audioType);
    void CrossFadeMusicLoop(SoundType audioType);
    void PauseMusicLoop();
    void ResumMusicLoop();
    void StopMusicLoop();
    // Linear 0..1.
    void SetMusicVolume(float volume);
    void SetSFXVolume(float volume);
    // Both mixer volumes from the save record.
    void LoadDefaultVolumes();

    bool IsFading() const { return fadeRoutine != 0; }

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Routine FadeSwitchAudio(float duration, FadeType fadeType, std::shared_ptr<engine::AudioClip> clip);
    void startFade(float duration, FadeType fadeType, std::shared_ptr<engine::AudioClip> clip);
    void switchClip(const std::shared_ptr<engine::AudioClip>& clip);
    void setMixer(const char* parameter, float volume);
    void setUp();

    engine::RoutineId fadeRoutine = 0;
};

} // namespace shell
