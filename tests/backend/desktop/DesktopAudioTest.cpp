// The audio model through SDL2_mixer on SDL's dummy driver: channels,
// the conversion cache, volumes and the hold while game time stands still.

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "backend/desktop/audio/DesktopAudio.h"
#include "backend/desktop/DesktopTestSupport.h"
#include "engine/EngineFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/time/Time.h"

using namespace backend::desktop;
using engine::AudioSource;

namespace {

// Plays engine audio sources through a real DesktopAudio backend on headless drivers and checks
// the voices it reports. tone() makes mono clips of a quiet sine, source() puts a clip on a new
// scene object, and the fixture gives the backend to AudioSystem but keeps a raw pointer for its
// queries. The tests change a source, the listener volume or the time scale, usually step the
// engine once, and then read voices(), cachedClips() or voiceState().
std::shared_ptr<engine::AudioClip> tone(const char* name, float seconds) {
    std::vector<float> samples(std::size_t(seconds * 22050));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(float(i) * 0.05f);
    return std::make_shared<engine::AudioClip>(name, std::move(samples), 1, 22050);
}

class DesktopAudioTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        // Has to come before the backend is built, since SDL chooses its driver when audio is
        // opened.
        desktoptest::useHeadlessDrivers();
        auto backend = std::make_unique<DesktopAudio>();
        // Taken before the move empties the unique_ptr. AudioSystem owns the backend from then on,
        // so this pointer is good only while that backend stays installed.
        audio = backend.get();
        engine::AudioSystem::get().setBackend(std::move(backend));
        ASSERT_TRUE(audio->available()) << "the dummy driver opens everywhere";
    }
    // The time scale is global; a test that froze it and then failed would otherwise leave it at 0
    // for the next one.
    void TearDown() override { engine::Time::setTimeScale(1); }

    // Looping by default, so that a one-second tone does not run out and lose its voice in the
    // middle of a test.
    AudioSource* source(const char* name, std::shared_ptr<engine::AudioClip> clip, bool loop = true) {
        auto* s = engine::createObject(name)->addComponent<AudioSource>();
        s->setPlayOnAwake(false);
        s->setClip(std::move(clip));
        s->setLoop(loop);
        return s;
    }

    DesktopAudio* audio = nullptr;
};

TEST_F(DesktopAudioTest, EachSourceGetsAChannelAndAClipIsConvertedOnce) {
    const auto music = tone("music", 1.0f);
    AudioSource* a = source("A", music);
    AudioSource* b = source("B", music);
    a->play();
    b->play();
    engine.step();
    EXPECT_EQ(audio->voices(), 2u);
    // Two voices but one conversion, because both sources share the same clip.
    EXPECT_EQ(audio->cachedClips(), 1u);
    ASSERT_TRUE(audio->voiceState(*a).has_value());
    EXPECT_FALSE(audio->voiceState(*a)->paused);

    a->play(); // a restart replaces the source's voice, it does not add one
    engine.step();
    EXPECT_EQ(audio->voices(), 2u);

    a->stop();
    // There is no engine step in between: a stop frees the voice at once.
    EXPECT_FALSE(audio->voiceState(*a).has_value());
    EXPECT_TRUE(audio->voiceState(*b).has_value());
    EXPECT_EQ(audio->voices(), 1u);

    AudioSource* silent = source("Silent", std::make_shared<engine::AudioClip>("length only", 2.0f));
    silent->play();
    engine.step();
    EXPECT_FALSE(audio->voiceState(*silent).has_value()) << "a clip without samples has nothing to play";
}

TEST_F(DesktopAudioTest, MixerVolumesFollowTheSourceEachFrame) {
    AudioSource* s = source("Music", tone("music", 1.0f));
    s->play();
    struct Case {
        float volume, listener;
        bool mute;
        int mixer; // of 128
    };
    // The expected value is volume times listener volume times 128, so 0.5 x 0.5 gives 32; mute
    // gives 0 whatever the volumes are.
    const std::vector<Case> cases = {
        {1, 1, false, 128}, {0.5f, 1, false, 64}, {0.5f, 0.5f, false, 32}, {1, 1, true, 0}, {0, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " x " << c.listener << (c.mute ? " muted" : ""));
        s->setVolume(c.volume);
        s->setMute(c.mute);
        engine::AudioSystem::get().setListenerVolume(c.listener);
        engine.step();
        // Also holds for the muted and zero-volume rows: silence keeps the voice, it does not end
        // it.
        ASSERT_TRUE(audio->voiceState(*s).has_value());
        EXPECT_EQ(audio->voiceState(*s)->volume, c.mixer);
    }
}

TEST_F(DesktopAudioTest, StoppedGameTimeHoldsScaledSourcesButNotAPlayersPause) {
    AudioSource* game = source("Game", tone("engine", 1.0f));
    AudioSource* menu = source("Menu", tone("menu", 1.0f));
    AudioSource* paused = source("Paused", tone("radio", 1.0f));
    menu->setUnscaledTime(true);
    for (AudioSource* s : {game, menu, paused}) s->play();
    paused->pause();

    engine::Time::setTimeScale(0);
    engine.step();
    EXPECT_TRUE(audio->voiceState(*game)->paused);
    EXPECT_FALSE(audio->voiceState(*menu)->paused) << "menus play on while the match is frozen";
    game->pause();
    game->unPause(); // an unpause during the freeze must not slip past it
    EXPECT_TRUE(audio->voiceState(*game)->paused);

    engine::Time::setTimeScale(1);
    engine.step();
    EXPECT_FALSE(audio->voiceState(*game)->paused);
    // A voice has two separate reasons to be held, stopped time and the game's own pause, and it
    // sounds again only when neither is left.
    EXPECT_TRUE(audio->voiceState(*paused)->paused) << "time coming back must not unpause what the game paused";
}

} // namespace
