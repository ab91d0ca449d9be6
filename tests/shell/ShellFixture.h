#pragma once
// A shell test on the virtual clock (1/60 s frames): fresh kit settings,
// game manager and save record, saves and preferences in a folder of the
// test's own. Helpers build the sound controller as the game's splash does.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/DataScope.h"
#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Objects.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TempFolder.h"
#include "engine/time/Time.h"
#include "shared/SharedUtils.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/core/GameManager.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/save/SaveData.h"
#include "shell/settings/PFMSettings.h"
#include "support/ProcessStateGuard.h"

namespace shelltest {

class ShellFixture : public testing::Test {
protected:
    ShellFixture() {
        shared::SharedUtils::ProjectID = 4217;
        shared::SharedUtils::EnableLogs = true;
        shell::PFMSettings::ReplaceInstance(std::make_unique<shell::PFMSettings>());
    }

    static shell::PFMSettings& settings() { return shell::PFMSettings::Instance(); }
    static shell::GameManager& game() { return *shell::GameManager::Instance(); }
    static shell::SaveData& progress() {
        if (!shell::SaveData::Instance) shell::GameManager::Instance()->InitializeGame();
        return *shell::SaveData::Instance;
    }
    // A new process: the record is read from the file again.
    static void restart() {
        shell::SaveData::Instance.reset();
        shell::GameManager::Instance()->InitializeGame();
    }
    static shell::SaveData onDisk() {
        shell::SaveData data;
        const auto bytes = engine::Files::readAllText(shell::PFM_SaveSystem::SavePath());
        EXPECT_TRUE(bytes && shell::PFM_SaveSystem::ReadStoredText(*bytes, data)) << "no readable save file";
        return data;
    }

    static std::shared_ptr<engine::AudioClip> clip(const std::string& name, float seconds = 2) {
        return std::make_shared<engine::AudioClip>(name, seconds);
    }

    // The controller with its two sources, a mixer and a clip per sound; started.
    shell::PFM_SFXController* addSoundController(float fadeDuration = 0.5f) {
        engine::SceneObject* o = engine::createObject("SFXController");
        auto* bg = o->addComponent<engine::AudioSource>();
        bg->setLoop(true);
        bg->setPlayOnAwake(false);
        bg->setUnscaledTime(true);
        auto* fx = o->addComponent<engine::AudioSource>();
        fx->setPlayOnAwake(false);
        auto* c = o->addComponent<shell::PFM_SFXController>();
        c->SoundFadeDuration = fadeDuration;
        c->SplashScreen = clip("Splash");
        c->MenusMusic = clip("Menus", 20);
        c->GamePlayMusic = clip("GamePlay", 20);
        c->MenusMusicVolume = 1.0f;
        c->GamePlayVolume = 0.5f;
        c->LevelComplete = clip("LevelComplete");
        c->LevelFailed = clip("LevelFailed");
        c->CountDown = clip("CountDown");
        c->ButtonPress = clip("ButtonPress", 0.1f);
        c->VirtualItemPurchase = clip("Purchase");
        c->BGAudioSource = bg;
        c->SFXAudioSource = fx;
        c->SoundMixer = std::make_shared<engine::AudioMixer>();
        c->SoundMixer->addGroup("Music");
        c->SoundMixer->addGroup("SFX");
        c->SoundMixer->exposeVolume("MusicVolume", "Music");
        c->SoundMixer->exposeVolume("SFXVolume", "SFX");
        bg->setOutputGroup(c->SoundMixer->findGroup("Music"));
        fx->setOutputGroup(c->SoundMixer->findGroup("SFX"));
        engine.step();
        return c;
    }
    static float mixer(shell::PFM_SFXController* c, const char* parameter) {
        float db = 99;
        EXPECT_TRUE(c->SoundMixer->getFloat(parameter, db));
        return db;
    }

    // Runs frames until `seconds` of scaled game time have passed.
    void runGame(double seconds) {
        const double until = engine::Time::time() + seconds;
        engine.runUntil([&] { return engine::Time::time() + 1e-9 >= until; }, 1e7);
    }

    testsupport::ProcessStateGuard guard;
    // Outlives the engine, which writes the preferences as it shuts down.
    testsupport::DataScope data;
    engine::Engine engine{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
};

} // namespace shelltest
