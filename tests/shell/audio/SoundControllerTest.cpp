/*
 * Runs the sound controller and its settings screen on the virtual clock, one frame being 1/60 s.
 * The controller tests read the two audio sources and the mixer directly, and record a cross-fade
 * frame by frame to check its length and shape. The screen tests follow a volume from slider to
 * mixer to save file, and back again after a simulated restart.
 */
#include <cmath>

#include "engine/audio/Decibels.h"
#include "engine/ui/Slider.h"
#include "shell/audio/PFM_GameSettings.h"
#include "shell/ShellFixture.h"

namespace shelltest {
namespace {

using shell::PFM_SFXController;
using shell::SoundType;

class SoundControllerTest : public ShellFixture {};

TEST_F(SoundControllerTest, StartsWithTheStoredVolumesOnTheMixer) {
    // The record has to be filled before the controller starts, because the controller takes its
    // volumes from it then.
    progress().MusicVolume = 0.5f;
    progress().SFXVolume = 0.0f;
    PFM_SFXController* c = addSoundController();
    EXPECT_NEAR(mixer(c, "MusicVolume"), engine::linearToDecibels(0.5f), 1e-4);
    // Zero volume has no finite decibel value, so the mixer gets the engine's lowest level
    // instead.
    EXPECT_FLOAT_EQ(mixer(c, "SFXVolume"), engine::kMinDecibels);
    EXPECT_TRUE(game().IsSFXControllerAvailable());
}

TEST_F(SoundControllerTest, FreshStartPutsBothMixerVolumesAtFull) {
    PFM_SFXController* c = addSoundController();
    // Full volume, 1.0 on the slider scale, is 0 dB on the mixer.
    EXPECT_FLOAT_EQ(mixer(c, "MusicVolume"), 0.0f);
    EXPECT_FLOAT_EQ(mixer(c, "SFXVolume"), 0.0f);
}

TEST_F(SoundControllerTest, ASecondControllerDestroysItself) {
    PFM_SFXController* first = addSoundController();
    engine::SceneObject* copy = engine::createObject("Copy");
    // The copy has no sources, clips or mixer, so it must go without needing them.
    copy->addComponent<PFM_SFXController>();
    engine.step();
    EXPECT_EQ(PFM_SFXController::Instance(), first);
    EXPECT_EQ(engine::findObject("Copy"), nullptr);
}

TEST_F(SoundControllerTest, EffectsPlayByTypeAndCutEachOther) {
    PFM_SFXController* c = addSoundController();
    engine::AudioSource* fx = c->SFXAudioSource.get();
    const struct {
        SoundType type;
        const char* clip;
    } cases[] = {{SoundType::GameSplash, "Splash"},       {SoundType::LevelComplete, "LevelComplete"},
                 {SoundType::LevelFailed, "LevelFailed"}, {SoundType::ButtonPressed, "ButtonPress"},
                 {SoundType::CountDown, "CountDown"},     {SoundType::VirtualItemPurchased, "Purchase"}};
    for (const auto& k : cases) {
        c->PlaySingleSFX(k.type);
        ASSERT_TRUE(fx->clip());
        EXPECT_EQ(fx->clip()->name(), k.clip);
        EXPECT_TRUE(fx->isPlaying());
    }
    // A second effect in quick succession replaces the first from its start.
    c->PlaySingleSFX(SoundType::LevelComplete);
    // Moves the first effect away from its start; otherwise the time of 0 below would prove
    // nothing.
    engine.runFrames(10);
    c->PlaySingleSFX(SoundType::LevelFailed);
    EXPECT_EQ(fx->clip()->name(), "LevelFailed");
    EXPECT_FLOAT_EQ(fx->time(), 0.0f);
    // A music type replays whatever the effects source holds.
    c->PlaySingleSFX(SoundType::MenusMusic);
    EXPECT_EQ(fx->clip()->name(), "LevelFailed");
    EXPECT_TRUE(fx->isPlaying());
}

TEST_F(SoundControllerTest, MenuMusicStartsOnceUntilReplacedOrStopped) {
    PFM_SFXController* c = addSoundController();
    engine::AudioSource* bg = c->BGAudioSource.get();
    // An arbitrary level, so that the check below shows the call setting the volume itself.
    bg->setVolume(0.2f);
    c->PlayMusicLoop(SoundType::MenusMusic);
    EXPECT_TRUE(c->Initialized);
    EXPECT_FLOAT_EQ(bg->volume(), c->MenusMusicVolume);
    // Half a second of a 20-second clip, so the position cannot have wrapped round to the start.
    engine.runFrames(30);
    const float playedFor = bg->time();
    EXPECT_GT(playedFor, 0.0f);
    c->PlayMusicLoop(SoundType::MenusMusic);
    EXPECT_FLOAT_EQ(bg->time(), playedFor) << "a second call restarted the menu music";

    c->StopMusicLoop();
    // Initialized marks the menu music as started and makes a repeated call do nothing. Stopping
    // clears it, which lets the same music start again.
    EXPECT_FALSE(c->Initialized);
    EXPECT_FALSE(bg->isPlaying());
    c->PlayMusicLoop(SoundType::MenusMusic);
    EXPECT_TRUE(bg->isPlaying());

    c->PlayMusicLoop(SoundType::GamePlayMusic);
    EXPECT_EQ(bg->clip()->name(), "GamePlay");
    c->PauseMusicLoop();
    EXPECT_TRUE(bg->isPaused());
    c->ResumMusicLoop();
    EXPECT_TRUE(bg->isPlaying());
}

// The fade's volume per frame, and when the clip changed.
struct FadeTrace {
    // Entry i belongs to frame i + 1, since frames are counted from 1.
    std::vector<float> volumes;
    // The first frame on which the new clip is on the source; -1 if that never happens.
    int switchFrame = -1;
    int endFrame = -1;
};

// Starts a fade and steps the engine until it ends, noting the volume after each frame. Both frame
// numbers stay at -1 if their moment never comes, so callers must check them or compare them with
// an expected value.
FadeTrace traceCrossFade(engine::Engine& engine, PFM_SFXController* c, SoundType to, const char* clip) {
    FadeTrace t;
    engine::AudioSource* bg = c->BGAudioSource.get();
    c->CrossFadeMusicLoop(to);
    // The limit of 600 frames is 10 seconds, well above the longest fade traced here (two halves
    // of 2 seconds, about 240 frames). It only stops a fade that never ends.
    for (int frame = 1; frame <= 600 && c->IsFading(); ++frame) {
        engine.step();
        t.volumes.push_back(bg->volume());
        if (t.switchFrame < 0 && bg->clip() && bg->clip()->name() == clip) t.switchFrame = frame;
        if (!c->IsFading()) t.endFrame = frame;
    }
    return t;
}

// Each step moves by 1/duration of a frame and waits as long, so a half
// lasts about a second for any duration below one, and the duration above.
TEST_F(SoundControllerTest, CrossFadeHalvesLastASecondBelowOneSecondAndTheDurationAbove) {
    const struct {
        float duration;
        double half; // seconds
    } cases[] = {{0.25f, 1.0}, {0.5f, 1.0}, {1.0f, 1.0}, {2.0f, 2.0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.duration);
        PFM_SFXController* c = addSoundController(k.duration);
        c->PlayMusicLoop(SoundType::MenusMusic);
        const FadeTrace t = traceCrossFade(engine, c, SoundType::GamePlayMusic, "GamePlay");
        ASSERT_GT(t.switchFrame, 0);
        ASSERT_GT(t.endFrame, 0);
        // Frames become seconds at 60 a second: a switch on frame 60 gives 1.0. The tolerance of
        // 0.1 s allows six frames.
        EXPECT_NEAR(t.switchFrame / 60.0, k.half, 0.1);
        EXPECT_NEAR((t.endFrame - t.switchFrame) / 60.0, k.half, 0.1);
        EXPECT_FALSE(c->Initialized);
        // Must go before the next pass, since a second controller beside a living one destroys
        // itself.
        engine::destroyImmediate(&c->object());
    }
}

TEST_F(SoundControllerTest, CrossFadeFallsFromFullThenRisesFromSilenceToTheGameplayVolume) {
    PFM_SFXController* c = addSoundController(0.5f);
    c->PlayMusicLoop(SoundType::MenusMusic);
    const FadeTrace t = traceCrossFade(engine, c, SoundType::GamePlayMusic, "GamePlay");
    ASSERT_GT(t.switchFrame, 2);
    // Index of the switch frame in the trace. With a switch on frame 60 it is 59, so entries 0 to
    // 58 are the fall and the rise is read from entry 60 on. The switch frame itself is left out
    // of both slope checks.
    const std::size_t sw = std::size_t(t.switchFrame - 1);
    // Out: from 1.0 down to the gameplay volume, never rising.
    EXPECT_NEAR(t.volumes.front(), 1.0f, 0.05f);
    // The small margin allows for float rounding between two frames.
    for (std::size_t i = 1; i < sw; ++i) EXPECT_LE(t.volumes[i], t.volumes[i - 1] + 1e-6f) << "frame " << i;
    EXPECT_NEAR(t.volumes[sw - 1], c->GamePlayVolume, 0.03f);
    // In: from about silence up to the gameplay volume, never falling.
    EXPECT_LT(t.volumes[sw + 1], 0.05f);
    for (std::size_t i = sw + 2; i < t.volumes.size(); ++i) EXPECT_GE(t.volumes[i], t.volumes[i - 1] - 1e-6f);
    EXPECT_NEAR(t.volumes.back(), c->GamePlayVolume, 0.03f);
    EXPECT_TRUE(c->BGAudioSource->isPlaying());
    // Halfway through the Out half the volume is halfway (1.0 -> 0.5).
    EXPECT_NEAR(t.volumes[sw / 2], 0.75f, 0.05f);
}

TEST_F(SoundControllerTest, CrossFadeRunsInRealTime) {
    PFM_SFXController* c = addSoundController(0.5f);
    // At this scale two real seconds are only 0.02 s of game time. A fade on game time would run
    // into the tracer's frame limit and leave endFrame at -1.
    engine::Time::setTimeScale(0.01f);
    const FadeTrace t = traceCrossFade(engine, c, SoundType::GamePlayMusic, "GamePlay");
    // Two halves of about one second each, give or take six frames.
    EXPECT_NEAR(t.endFrame / 60.0, 2.0, 6 / 60.0);
}

TEST_F(SoundControllerTest, ASecondCrossFadeReplacesTheFirst) {
    PFM_SFXController* c = addSoundController(0.5f);
    engine::AudioSource* bg = c->BGAudioSource.get();
    c->CrossFadeMusicLoop(SoundType::GamePlayMusic);
    // Half a second in, the first fade is about midway through its fall and has not yet changed
    // the clip.
    engine.runFrames(30);
    c->CrossFadeMusicLoop(SoundType::MenusMusic);
    int switches = 0;
    // No music was started in this test, so the source may not hold a clip yet.
    std::string last = bg->clip() ? bg->clip()->name() : "";
    float previous = bg->volume();
    bool rose = false;
    // Five seconds at most, enough for the whole new fade and for any leftover of the first to
    // show itself.
    for (int i = 0; i < 300 && c->IsFading(); ++i) {
        engine.step();
        const std::string now = bg->clip() ? bg->clip()->name() : "";
        if (now != last) ++switches;
        // Before its switch the one fade left only falls: two would pull the volume both ways.
        if (switches == 0 && bg->volume() > previous + 1e-6f) rose = true;
        last = now;
        previous = bg->volume();
    }
    EXPECT_FALSE(rose);
    // A first fade still running would bring in its own clip and add another switch.
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(last, "Menus");
    EXPECT_FALSE(c->IsFading());
}

TEST_F(SoundControllerTest, AZeroDurationSwitchesAtOnce) {
    PFM_SFXController* c = addSoundController(0.0f);
    c->CrossFadeMusicLoop(SoundType::GamePlayMusic);
    // No frame has been stepped since the call, so the change happened inside it.
    EXPECT_FALSE(c->IsFading());
    EXPECT_EQ(c->BGAudioSource->clip()->name(), "GamePlay");
    EXPECT_TRUE(c->BGAudioSource->isPlaying());
    EXPECT_FLOAT_EQ(c->BGAudioSource->volume(), c->GamePlayVolume);
}

// The settings screen over the controller.
class GameSettingsTest : public ShellFixture {
protected:
    // These point to components owned by the engine's objects; they stay null until buildScreen()
    // runs.
    shell::PFM_GameSettings* screen = nullptr;
    engine::ui::Slider *music = nullptr, *sfx = nullptr;

    void buildScreen() {
        engine::SceneObject* o = engine::createObject("SettingsScreen");
        // Kept inactive while it is wired, so that the screen first becomes active in open(), with
        // both sliders in place.
        o->setActive(false);
        screen = o->addComponent<shell::PFM_GameSettings>();
        music = engine::createObject("Music", o)->addComponent<engine::ui::Slider>();
        sfx = engine::createObject("SFX", o)->addComponent<engine::ui::Slider>();
        // Wires the slider as a scene would: a test that calls setValue reaches the mixer through
        // this callback. It captures the fixture and reads the screen pointer when it fires.
        music->onValueChanged.add([this](float) { screen->SetMusicVolume(); });
        sfx->onValueChanged.add([this](float) { screen->SetSFXVolume(); });
        screen->MusicSlider = music;
        screen->SFXSlider = sfx;
    }
    void open() {
        screen->object().setActive(true);
        // Gives the newly activated screen one frame before a test reads or moves its sliders.
        engine.step();
    }
};

TEST_F(GameSettingsTest, SlidersPreviewAndSaveSurvivesARestart) {
    PFM_SFXController* c = addSoundController();
    buildScreen();
    open();
    EXPECT_FLOAT_EQ(music->value(), 1.0f);
    music->setValue(0.25f);
    sfx->setValue(0.5f);
    EXPECT_NEAR(mixer(c, "MusicVolume"), engine::linearToDecibels(0.25f), 1e-4);
    EXPECT_NEAR(mixer(c, "SFXVolume"), engine::linearToDecibels(0.5f), 1e-4);
    // Moving a slider changes the mixer only; the record keeps its value until SaveSettings.
    EXPECT_FLOAT_EQ(progress().MusicVolume, 1.0f) << "a preview stored the value";

    screen->SaveSettings();
    EXPECT_FALSE(screen->object().activeSelf());
    EXPECT_FLOAT_EQ(onDisk().MusicVolume, 0.25f);
    EXPECT_FLOAT_EQ(onDisk().SFXVolume, 0.5f);

    // Drops the record in memory, so the values below can come only from the file.
    restart();
    // The controller outlived the restart, so it has to be told to read the volumes again.
    c->LoadDefaultVolumes();
    EXPECT_NEAR(mixer(c, "MusicVolume"), engine::linearToDecibels(0.25f), 1e-4);
    open();
    EXPECT_FLOAT_EQ(music->value(), 0.25f);
    EXPECT_FLOAT_EQ(sfx->value(), 0.5f);
}

TEST_F(GameSettingsTest, DiscardPutsSlidersAndMixerBack) {
    PFM_SFXController* c = addSoundController();
    progress().MusicVolume = 0.8f;
    // Puts 0.8 in the file as well, so that the restart at the end can tell whether discarding
    // wrote anything over it.
    shell::PFM_SaveSystem::SaveProgress();
    buildScreen();
    open();
    music->setValue(0.1f);
    sfx->setValue(0.0f);
    screen->DiscardSettings();
    EXPECT_FALSE(screen->object().activeSelf());
    EXPECT_FLOAT_EQ(music->value(), 0.8f);
    // The sound effects volume was never changed in the record, so it returns to the default of
    // 1.0, which is 0 dB on the mixer.
    EXPECT_FLOAT_EQ(sfx->value(), 1.0f);
    EXPECT_NEAR(mixer(c, "MusicVolume"), engine::linearToDecibels(0.8f), 1e-4);
    EXPECT_FLOAT_EQ(mixer(c, "SFXVolume"), 0.0f);
    restart();
    EXPECT_FLOAT_EQ(progress().MusicVolume, 0.8f);
}

TEST_F(GameSettingsTest, WithoutAControllerTheSlidersStillStore) {
    buildScreen();
    // Called for its side effect: it creates the save record before the screen opens.
    progress();
    open();
    // The slider's callback still runs here, with no controller to receive the preview.
    music->setValue(0.3f);
    screen->SaveSettings();
    EXPECT_FLOAT_EQ(onDisk().MusicVolume, 0.3f);
    EXPECT_FALSE(game().IsSFXControllerAvailable());
}

} // namespace
} // namespace shelltest
