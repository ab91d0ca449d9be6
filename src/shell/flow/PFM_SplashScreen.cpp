/*
 * start() tints the logo, subscribes to the game manager and asks it to initialise. The manager's
 * event then leads through continueSplash() to a routine that waits and hands the next scene to
 * the fade system, so without that event the splash stays.
 */
#include "shell/flow/PFM_SplashScreen.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Preferences.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/core/GameManager.h"
#include "shell/flow/FadeSystem.h"
#include "shell/settings/PFMSettings.h"

namespace shell {

namespace {
// The logo's ring colour: the middle of its left edge's first opaque pixel.
engine::ui::Color logoColour(const LogoImage& logo) {
    const int y = logo.Height / 2;
    for (int x = 0; x < logo.Width; ++x) {
        // Red sits in the top byte and alpha in the lowest: 0xFF8000FF is opaque and gives red 1,
        // green 128/255, blue 0.
        const std::uint32_t p = logo.Pixels[std::size_t(y) * logo.Width + x];
        if ((p & 0xFF) != 0)
            return {float(p >> 24) / 255.0f, float((p >> 16) & 0xFF) / 255.0f, float((p >> 8) & 0xFF) / 255.0f, 1};
    }
    return engine::ui::kWhite;
}
} // namespace

void PFM_SplashScreen::start() {
    if (engine::ui::Image* image = BrandLogo.get()) {
        const auto logo = PFMSettings::GetBrandLogo();
        // The size must match exactly, because logoColour() indexes Pixels by Width and Height
        // without checks of its own.
        const bool usable = logo && logo->Width > 0 && logo->Height > 0 &&
                            logo->Pixels.size() == std::size_t(logo->Width) * std::size_t(logo->Height);
        if (usable) image->setColor(logoColour(*logo));
        image->object().setActive(usable);
    }
    engine::Time::setTargetFrameRate(60);
    GameManager* gm = GameManager::Instance();
    // Added before InitializeGame(), so an event raised during that call is not missed.
    gm->OnGameInitialized.add([this] { continueSplash(); }, this);
    gm->InitializeGame();
    if (gm->IsSFXControllerAvailable()) PFM_SFXController::Instance()->PlaySingleSFX(SoundType::GameSplash);
    if (engine::Preferences::getInt("LoadPlayerSelec") == 1) engine::Preferences::setInt("LoadPlayerSelec", 0);
}

void PFM_SplashScreen::continueSplash() {
    GameManager::Instance()->OnGameInitialized.removeAll(static_cast<const void*>(this));
    startRoutine(SplashRoutine());
}

engine::Routine PFM_SplashScreen::SplashRoutine() {
    co_await engine::WaitForSeconds(WaitTime);
    if (FadeSystem* fade = FadeSystem::Instance()) fade->LoadScene(sceneName(Scenes::GamePlay));
}

} // namespace shell
