/*
 * Plays effects and music on two separate audio sources and passes the player's volumes to the
 * mixer. The saved volumes are loaded once, when the game manager reports that the game is
 * initialized. A cross-fade has two halves: startFade runs FadeSwitchAudio for the Out half, which
 * swaps the clip through switchClip and calls startFade again for the In half. fadeRoutine holds
 * the id of the half now running, with 0 for none, and Initialized keeps the menu music from being
 * started twice.
 */
#include "shell/audio/PFM_SFXController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/Decibels.h"
#include "engine/time/Time.h"
#include "shared/SharedUtils.h"
#include "shell/core/GameManager.h"
#include "shell/save/SaveData.h"

namespace shell {

using shared::SharedUtils;

namespace {
constexpr float kWaitTolerance = 1e-6f;

void warn(const std::string& message) {
    SharedUtils::Log(message, SharedUtils::MessageSource::PFM, SharedUtils::MessageTypes::Warning);
}
} // namespace

void PFM_SFXController::awake() { SingletonPersistent::awake(); }

void PFM_SFXController::start() {
    // A duplicate instance must not subscribe or initialize the game a second time.
    if (!IsPersistentInstance()) return;
    GameManager* gm = GameManager::Instance();
    // Subscribed before InitializeGame, so an event raised inside that call is not missed.
    gm->OnGameInitialized.add([this] { setUp(); }, this);
    gm->InitializeGame();
}

void PFM_SFXController::onDestroy() {
    if (GameManager* gm = GameManager::Instance(); gm && isAlive()) {
        // The handler captures this, so it must not outlive the component.
        gm->OnGameInitialized.removeAll(static_cast<const void*>(this));
    }
}

void PFM_SFXController::setUp() {
    // One-shot: if the event were raised again, the saved volumes would overwrite levels set since
    // through the sliders.
    GameManager::Instance()->OnGameInitialized.removeAll(static_cast<const void*>(this));
    LoadDefaultVolumes();
}

void PFM_SFXController::PlaySingleSFX(SoundType audioType) {
    engine::AudioSource* sfx = SFXAudioSource.get();
    if (!sfx) {
        warn("No effects source: sound skipped");
        return;
    }
    std::shared_ptr<engine::AudioClip> clip;
    // There is no default case, so a compiler that checks enum switches can point here when
    // SoundType gains a member.
    switch (audioType) {
    case SoundType::GameSplash: clip = SplashScreen; break;
    case SoundType::LevelComplete: clip = LevelComplete; break;
    case SoundType::LevelFailed: clip = LevelFailed; break;
    case SoundType::ButtonPressed: clip = ButtonPress; break;
    case SoundType::CountDown: clip = CountDown; break;
    case SoundType::VirtualItemPurchased: clip = VirtualItemPurchase; break;
    case SoundType::MenusMusic:
    case SoundType::GamePlayMusic: break;
    }
    // The music types have no effect of their own: the source replays what it holds.
    if (clip) sfx->setClip(clip);
    sfx->play();
}

void PFM_SFXController::PlayMusicLoop(SoundType audioType) {
    engine::AudioSource* bg = BGAudioSource.get();
    if (!bg) {
        warn("No music source: music skipped");
        return;
    }
    // Gameplay music starts over on each call. Menu music starts only while Initialized is false,
    // so asking again from another menu does not restart the loop. Other types do nothing.
    if (audioType == SoundType::GamePlayMusic) {
        bg->setClip(GamePlayMusic);
        bg->play();
    } else if (audioType == SoundType::MenusMusic && !Initialized) {
        bg->setVolume(MenusMusicVolume);
        Initialized = true;
        bg->setClip(MenusMusic);
        bg->play();
    }
}

void PFM_SFXController::CrossFadeMusicLoop(SoundType audioType) {
    std::shared_ptr<engine::AudioClip> target;
    if (audioType == SoundType::GamePlayMusic) {
        // Lets a later PlayMusicLoop(MenusMusic) start the menu music again.
        Initialized = false;
        target = GamePlayMusic;
    } else if (audioType == SoundType::MenusMusic) {
        target = MenusMusic;
    }
    // For a type that is not music, target is still null here, and switchClip then plays nothing.
    startFade(SoundFadeDuration, FadeType::Out, target);
}

void PFM_SFXController::startFade(float duration, FadeType fadeType, std::shared_ptr<engine::AudioClip> clip) {
    // One fade at a time: the newest owns the music volume.
    if (fadeRoutine != 0) stopRoutine(fadeRoutine);
    fadeRoutine = 0;
    // Written as a negation so that NaN is refused too; FadeSwitchAudio divides by this value.
    if (!(duration > 0) || !std::isfinite(duration)) {
        warn("Sound fade duration must be above 0 (it is " + std::to_string(duration) + "): the music switches at once");
        if (fadeType == FadeType::Out) switchClip(clip);
        if (engine::AudioSource* bg = BGAudioSource.get()) bg->setVolume(std::clamp(GamePlayVolume, 0.0f, 1.0f));
        return;
    }
    // Deactivation ends routines, so an inactive controller goes straight to the end state: the
    // new clip, if this is the Out half, at GamePlayVolume.
    if (!isActiveAndEnabled()) {
        if (fadeType == FadeType::Out) switchClip(clip);
        if (engine::AudioSource* bg = BGAudioSource.get()) bg->setVolume(std::clamp(GamePlayVolume, 0.0f, 1.0f));
        return;
    }
    fadeRoutine = startRoutine(FadeSwitchAudio(duration, fadeType, std::move(clip)));
}

void PFM_SFXController::switchClip(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* bg = BGAudioSource.get();
    if (!bg) return;
    // A null clip is still set, replacing the old one, but is not played.
    bg->setClip(clip);
    if (clip) bg->play();
}

engine::Routine PFM_SFXController::FadeSwitchAudio(float duration, FadeType fadeType,
                                                   std::shared_ptr<engine::AudioClip> clip) {
    float progress = 0;
    // Progress per second. With a duration of 0.5 and frames of 0.02 s the rate is 2: each step
    // adds 0.04 and waits about 0.04 s, so some 25 steps take about one second.
    const float rate = 1.0f / duration;
    const float from = fadeType == FadeType::Out ? 1.0f : 0.0f;
    // Each step moves by rate × one frame and then waits rate × that frame, so
    // below one second a half takes about a second, above it about `duration`.
    do {
        const float frame = engine::Time::unscaledDeltaTime();
        progress += rate * frame;
        // Looked up at every step, because the source may be destroyed while the routine waits.
        // The last step can take progress past 1, and the clamp keeps the volume in range.
        if (engine::AudioSource* bg = BGAudioSource.get())
            bg->setVolume(std::clamp(from + (GamePlayVolume - from) * progress, 0.0f, 1.0f));
        // Less a hair: the frame time is a float a shade above the clock's
        // step, and a wait of exactly n frames must not spill into frame n + 1.
        co_await engine::WaitForSecondsRealtime(rate * frame - kWaitTolerance);
    } while (progress <= 1);

    // Cleared before startFade, which would otherwise stop the routine with this id, the very one
    // that is running.
    fadeRoutine = 0;
    if (fadeType == FadeType::Out) {
        switchClip(clip);
        startFade(SoundFadeDuration, FadeType::In, clip);
    }
}

void PFM_SFXController::PauseMusicLoop() {
    if (engine::AudioSource* bg = BGAudioSource.get()) bg->pause();
}

void PFM_SFXController::ResumMusicLoop() {
    if (engine::AudioSource* bg = BGAudioSource.get()) bg->unPause();
}

void PFM_SFXController::StopMusicLoop() {
    // After a stop, the next request for menu music has to start it again; a pause leaves the flag
    // alone.
    Initialized = false;
    if (engine::AudioSource* bg = BGAudioSource.get()) bg->stop();
}

void PFM_SFXController::setMixer(const char* parameter, float volume) {
    if (!SoundMixer) {
        warn(std::string("No sound mixer: ") + parameter + " not set");
        return;
    }
    // std::clamp would let NaN through, so a non-finite volume becomes full volume. Finite values
    // are clamped: 1.5 becomes 1.0 (0 dB), and -0.2 becomes 0 (silence).
    if (!std::isfinite(volume)) volume = 1.0f;
    SoundMixer->setFloat(parameter, engine::linearToDecibels(std::clamp(volume, 0.0f, 1.0f)));
}

void PFM_SFXController::SetMusicVolume(float volume) { setMixer(kMusicVolume, volume); }

void PFM_SFXController::SetSFXVolume(float volume) { setMixer(kSFXVolume, volume); }

void PFM_SFXController::LoadDefaultVolumes() {
    const SaveData* save = SaveData::Instance.get();
    if (!save) {
        warn("No save data: the default volumes stay as they are");
        return;
    }
    SetMusicVolume(save->MusicVolume);
    SetSFXVolume(save->SFXVolume);
}

} // namespace shell
