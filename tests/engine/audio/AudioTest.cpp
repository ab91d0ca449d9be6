/*
 * Checks audio by its bookkeeping, not by sound: play positions, effective volumes, recorded
 * one-shots and backend calls. Running the engine advances the playing sources by the virtual
 * clock, scaled by time scale and pitch. Mixer groups and the listener volume only scale how loud
 * a source is. AudioSystem and Time are reached through static calls and shared by the sources of
 * a test, so a time scale or listener volume set for one affects the others.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Decibels.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

// Notes each call as text in a list it does not own; the list has to outlive the backend.
class RecordingBackend : public AudioBackend {
public:
    explicit RecordingBackend(Strings* calls) : m_calls(calls) {}
    void play(AudioSource& s) override { m_calls->push_back("play " + s.name()); }
    void pause(AudioSource& s) override { m_calls->push_back("pause " + s.name()); }
    void unPause(AudioSource& s) override { m_calls->push_back("unPause " + s.name()); }
    void stop(AudioSource& s) override { m_calls->push_back("stop " + s.name()); }
    void playOneShot(AudioSource& s, const AudioClip& c, float) override {
        m_calls->push_back("oneShot " + s.name() + " " + c.name());
    }
    // Counted rather than listed, since it arrives each frame and would bury the state changes.
    void update(AudioSystem&) override { ++updates; }
    int updates = 0;

private:
    Strings* m_calls;
};

class AudioTest : public enginetest::EngineFixture {
protected:
    std::shared_ptr<AudioClip> song = std::make_shared<AudioClip>("Song", 2.0f);
    std::shared_ptr<AudioClip> hit = std::make_shared<AudioClip>("Hit", 0.2f);

    AudioSource* source(const std::string& name, std::shared_ptr<AudioClip> clip) {
        auto* s = createObject(name)->addComponent<AudioSource>();
        // Sources play on awake unless told otherwise; without this the first frame would start
        // the clip.
        s->setPlayOnAwake(false);
        s->setClip(std::move(clip));
        return s;
    }
};

TEST_F(AudioTest, PlayPauseUnPauseStop) {
    AudioSource* s = source("Music", song);
    EXPECT_FALSE(s->isPlaying());
    s->play();
    engine.runFrames(frames(0.5));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);

    s->pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    engine.runFrames(frames(0.5));
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f) << "paused holds the position";

    s->unPause();
    // Continues from the held 0.5 s, so the half second spent paused adds nothing.
    engine.runFrames(frames(0.25));
    EXPECT_NEAR(s->time(), 0.75f, 1e-4f);

    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->isPaused());
    EXPECT_EQ(s->time(), 0.0f);

    AudioSource* empty = source("Empty", nullptr);
    LogCapture capture;
    // Without a clip there is nothing to start: the call warns and the source stays stopped.
    empty->play();
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_EQ(capture.count(LogSeverity::Warning), 1);
}

TEST_F(AudioTest, ClipEndStopsOrWraps) {
    struct Case {
        const char* name;
        bool loop;
        float pitch;
        double run;
        bool playingAfter;
        float timeAfter;
    };
    // The song lasts 2 s. After 2.25 s a looping source is at 0.25, while one that ended is back
    // at 0. At pitch 2, 1.1 s of running covers 2.2 s of the clip, which is past its end.
    const std::vector<Case> cases = {
        {"one pass ends", false, 1, 2.25, false, 0},
        {"just before the end", false, 1, 1.9, true, 1.9f},
        {"looping wraps", true, 1, 2.25, true, 0.25f},
        {"double pitch ends twice as soon", false, 2, 1.1, false, 0},
        {"zero pitch holds", false, 0, 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* s = source(c.name, song);
        s->setLoop(c.loop);
        s->setPitch(c.pitch);
        s->play();
        engine.runFrames(frames(c.run));
        EXPECT_EQ(s->isPlaying(), c.playingAfter);
        EXPECT_NEAR(s->time(), c.timeAfter, 1e-3f);
        destroy(&s->object());
    }
}

TEST_F(AudioTest, PlayPositionFollowsTheTimeScaleUnlessUnscaled) {
    AudioSource* game = source("Game", song);
    AudioSource* menu = source("Menu", song);
    menu->setUnscaledTime(true);
    game->play();
    menu->play();
    Time::setTimeScale(0);
    engine.runFrames(frames(0.5));
    EXPECT_EQ(game->time(), 0.0f);
    EXPECT_TRUE(game->isPlaying()) << "frozen by the time scale, not stopped";
    EXPECT_NEAR(menu->time(), 0.5f, 1e-4f);
    // The position was still 0, so half a second at half scale gives 0.25.
    Time::setTimeScale(0.5f);
    engine.runFrames(frames(0.5));
    EXPECT_NEAR(game->time(), 0.25f, 1e-4f);
}

TEST_F(AudioTest, OneShotsAreRecordedAndLeaveTheMainClipAlone) {
    AudioSource* s = source("Top", song);
    s->setVolume(0.8f);
    // Moves the frame counter off zero, so that the recorded frame number means something.
    engine.runFrames(3);
    s->playOneShot(hit, 0.5f);
    EXPECT_FALSE(s->isPlaying());

    // A reference to the live record: the later checks read it again after more one-shots.
    const auto& shots = AudioSystem::get().oneShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clip, hit);
    EXPECT_EQ(shots[0].source.get(), s);
    EXPECT_EQ(shots[0].sourceObject, "Top");
    // Source volume times one-shot volume: 0.8 * 0.5.
    EXPECT_FLOAT_EQ(shots[0].volume, 0.4f);
    EXPECT_EQ(shots[0].frame, 3u);
    EXPECT_DOUBLE_EQ(shots[0].time, Time::time());

    s->setMute(true);
    s->playOneShot(hit);
    LogCapture capture;
    s->playOneShot(nullptr);
    EXPECT_EQ(capture.count(LogSeverity::Warning), 1);
    // Three more calls would make the count wrong: the muted shot is recorded, the null clip is
    // not.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[1].volume, 0.0f) << "a muted source's one-shot is silent";

    destroy(&s->object());
    engine.step();
    // The reference to the source empties once its object is gone; the recorded name remains, so
    // the entry can still be identified.
    EXPECT_EQ(shots[0].source.get(), nullptr);
    EXPECT_EQ(shots[0].sourceObject, "Top");
}

TEST_F(AudioTest, MixerParametersSetGroupVolumesInDecibels) {
    AudioMixer mixer;
    auto music = mixer.addGroup("Music");
    auto sfx = mixer.addGroup("SFX");
    auto hits = mixer.addGroup("Hits", "SFX");
    ASSERT_TRUE(music && sfx && hits);
    EXPECT_TRUE(mixer.exposeVolume("MusicVolume", "Music"));
    EXPECT_TRUE(mixer.exposeVolume("SFXVolume", "SFX"));

    // Starts at a value other than zero, so that reading 0 proves the call wrote it.
    float db = 1;
    EXPECT_TRUE(mixer.getFloat("MusicVolume", db));
    EXPECT_EQ(db, 0.0f);
    EXPECT_TRUE(mixer.setFloat("MusicVolume", -12));
    EXPECT_TRUE(mixer.getFloat("MusicVolume", db));
    EXPECT_EQ(db, -12.0f);
    EXPECT_NEAR(music->gain(), decibelsToLinear(-12), 1e-6f);

    mixer.setFloat("SFXVolume", linearToDecibels(0.5f));
    mixer.master()->setVolumeDb(linearToDecibels(0.5f));
    // Hits itself is at 0 dB, a factor of 1. SFX and the master each halve it: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(hits->gain(), 0.25f, 1e-4f) << "a group's volume applies on top of its parents'";

    mixer.setFloat("MusicVolume", -200);
    mixer.getFloat("MusicVolume", db);
    // Volumes below the floor are clamped when set, so reading back gives the floor and not -200.
    EXPECT_EQ(db, kMinDecibels);
    EXPECT_EQ(music->gain(), 0.0f) << "the floor is silence";

    LogCapture capture;
    EXPECT_FALSE(mixer.setFloat("VoiceVolume", 0));
    EXPECT_FALSE(mixer.getFloat("VoiceVolume", db));
    EXPECT_FALSE(mixer.exposeVolume("X", "NoGroup"));
    EXPECT_EQ(mixer.addGroup("Music"), nullptr);
    EXPECT_EQ(mixer.addGroup("Orphan", "NoGroup"), nullptr);
    // Five calls fail but four warn: one of them reports its failure by the result alone.
    EXPECT_EQ(capture.count(LogSeverity::Warning), 4);

    AudioSource* s = source("Hit", hit);
    s->setVolume(0.5f);
    s->setOutputGroup(hits);
    AudioSystem::get().setListenerVolume(0.5f);
    // Source, group chain and listener multiply: 0.5 * 0.25 * 0.5 = 0.0625.
    EXPECT_NEAR(s->effectiveVolume(), 0.5f * 0.25f * 0.5f, 1e-4f);
}

TEST_F(AudioTest, PlayOnAwakeStartsOnStartAndOnEachReenable) {
    // Built by hand, because the fixture's helper turns play on awake off.
    auto* s = createObject("Ambience")->addComponent<AudioSource>();
    s->setClip(song);
    EXPECT_FALSE(s->isPlaying());
    engine.step();
    EXPECT_TRUE(s->isPlaying());
    engine.runFrames(10);
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->setEnabled(true);
    // No step in between: enabling starts the clip at once, and from the beginning, although ten
    // frames had been played.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);

    s->setEnabled(false);
    LogCapture capture;
    s->play();
    s->playOneShot(hit);
    EXPECT_FALSE(s->isPlaying());
    // A disabled source refuses both calls, with one warning for each.
    EXPECT_EQ(capture.count(LogSeverity::Warning), 2);
}

TEST_F(AudioTest, BackendHearsEveryStateChange) {
    // The fixture's log outlives the engine, whose shutdown may still stop sources.
    auto backend = std::make_unique<RecordingBackend>(&log);
    // Kept because ownership moves to the audio system on the next line; valid only while that
    // backend stays installed.
    RecordingBackend* b = backend.get();
    AudioSystem::get().setBackend(std::move(backend));
    AudioSource* s = source("Top", hit);
    s->play();
    s->pause();
    // Pausing a paused source changes nothing, so the backend hears of it once.
    s->pause();
    s->unPause();
    s->playOneShot(hit);
    // The clip lasts 0.2 s, so the single "stop Top" comes from its end and not from the call
    // below.
    engine.runFor(0.5); // the clip ends by itself
    s->stop();          // already stopped: nothing to tell
    EXPECT_EQ(log, (Strings{"play Top", "pause Top", "unPause Top", "oneShot Top Hit", "stop Top"}));
    EXPECT_EQ(b->updates, frames(0.5));
}

TEST(AudioClip, LengthFollowsTheSamples) {
    // 132300 samples over two channels are 66150 per channel, and at 44100 a second that is 1.5 s.
    AudioClip stereo("Beep", std::vector<float>(44100 * 2 * 3 / 2, 0.0f), 2, 44100);
    EXPECT_FLOAT_EQ(stereo.length(), 1.5f);
    EXPECT_TRUE(stereo.hasSamples());

    LogCapture capture;
    // With zero channels no length can be worked out, so the clip warns and counts as having no
    // samples.
    AudioClip broken("Broken", std::vector<float>(100, 0.0f), 0, 44100);
    EXPECT_EQ(broken.length(), 0.0f);
    EXPECT_FALSE(broken.hasSamples());
    EXPECT_EQ(capture.count(LogSeverity::Warning), 1);
}

} // namespace
