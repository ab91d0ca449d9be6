/*
 * Loads the next scene behind a progress display and decides when it may appear. start shows the
 * bar or the icon and launches LoadRoutine, which waits and then begins a load with activation
 * held back. From then on update moves the fill each frame until it is nearly full and the load is
 * ready, and starts ActivationRoutine once. That routine changes the music, removes the ads,
 * starts the fade and finally releases the scene.
 */
#include "shell/flow/PFM_LoadingScreen.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "shell/ads/AdsManager.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/core/GameManager.h"
#include "shell/flow/FadeSystem.h"

namespace shell {

namespace {
void setActive(const engine::WeakRef<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* s = o.get()) s->setActive(active);
}
// A held load is ready at this progress.
constexpr float kLoadReady = 0.9f;
} // namespace

void PFM_LoadingScreen::start() {
    AdsManager::ShowAds(shared::PlacementNames::LoadingScreen);
    AdsManager::ShowSpotlightVideo();
    setActive(LoadingBar, false);
    setActive(LoadingIcon, false);
    if (engine::ui::Image* fill = LoadingBarFill.get()) fill->setFillAmount(0);
    setActive(LoadingType == LoadingTypes::Bar ? LoadingBar : LoadingIcon, true);
    startRoutine(LoadRoutine());
}

engine::Routine PFM_LoadingScreen::LoadRoutine() {
    co_await engine::WaitForSeconds(DelayTime);
    Async = engine::Engine::get().scenes().loadSceneAsync(sceneName(GameManager::Instance()->NextSceneToLoad));
    if (!Async) co_return;
    // Held from the start, or the new scene could replace this one before the bar has filled and
    // the fade has run.
    Async->setAllowSceneActivation(false);
    co_await engine::WaitFor(Async);
}

void PFM_LoadingScreen::update() {
    if (!Async || Async->isDone()) return;
    engine::ui::Image* fill = LoadingBarFill.get();
    float f = fill ? fill->fillAmount() : 0;
    const float dt = engine::Time::deltaTime();
    // Never a jump: below 0.8 it eases towards the load, above towards full.
    if (f < 0.8f) {
        // The step is a share of the remaining distance: from 0.5 with progress 0.9 and a frame of
        // 0.1 s, the fill becomes 0.5 + 0.4 * 0.1 = 0.54. The clamp stops a long frame from
        // overshooting.
        f += (Async->progress() - f) * std::clamp(dt, 0.0f, 1.0f);
    } else if (f < 1) {
        f += (1 - f) * std::clamp(dt * 5, 0.0f, 1.0f);
        // The fill can stay between 0.98 and 1 for several frames; LevelLoadComplete keeps each of
        // them from starting another activation.
        if (f >= 0.98f && Async->progress() >= kLoadReady && !LevelLoadComplete) {
            LevelLoadComplete = true;
            startRoutine(ActivationRoutine());
        }
    }
    if (fill) fill->setFillAmount(f);
}

engine::Routine PFM_LoadingScreen::ActivationRoutine() {
    if (GameManager::Instance()->NextSceneToLoad == Scenes::GamePlay && GameManager::Instance()->IsSFXControllerAvailable())
        PFM_SFXController::Instance()->CrossFadeMusicLoop(SoundType::GamePlayMusic);
    AdsManager::HideSpotlightVideo();
    AdsManager::HideBanner();
    if (FadeSystem* fade = FadeSystem::Instance()) fade->LoadScene(std::string());
    // Gives the fade-out time to cover the screen: its half-second clip takes one second at the
    // default speed 0.5.
    co_await engine::WaitForSeconds(1);
    if (Async) Async->setAllowSceneActivation(true);
    co_await engine::NextFrame();
}

} // namespace shell
