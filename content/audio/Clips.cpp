/*
 * Computes the game's sounds as mono sample buffers. Each public function keeps its result in a
 * function-local static, so the first call pays for the synthesis and later calls share the same
 * clip. make samples a wave function, the waves are put together from envelope, square, Noise and
 * plain sines, and loop lays a melody over a bass line for the two music tracks.
 */
#include "content/audio/Clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace content::clips {
namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

// A tiny deterministic noise source: synthesis must not touch the game's random draws.
struct Noise {
    // Must never be zero: the shifts and xors would then return zero for good.
    std::uint32_t state = 0x9E3779B9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }
};

// Calls wave once per sample in time order, so a wave may carry state such as noise or a filter.
// It gets the time t in seconds and the progress u from 0 to just under 1; half a second makes
// 11025 samples. Louder results are clipped to the range -1 to 1.
Clip make(const std::string& name, double seconds, const std::function<float(double t, double u)>& wave) {
    const int n = int(seconds * kRate);
    std::vector<float> samples(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        samples[std::size_t(i)] = std::clamp(wave(t, t / seconds), -1.0f, 1.0f);
    }
    return std::make_shared<engine::AudioClip>(name, std::move(samples), 1, kRate);
}

// The attack is a fraction of the clip, not seconds. With 0.02 the gain is 0.5 at u = 0.01 and
// 0.25 at u = 0.5, and it nears zero at the end, which avoids a click.
float envelope(double u, double attack = 0.02) { return float(u < attack ? u / attack : std::pow(1.0 - u, 2.0)); }

// The phase counts whole cycles, not radians, so callers pass frequency times time without kTau.
float square(double phase) { return std::fmod(phase, 1.0) < 0.5 ? 1.0f : -1.0f; }

} // namespace

Clip countdownTick() {
    static Clip c = make("CountdownTick", 0.14, [](double t, double u) {
        return 0.5f * envelope(u) * float(std::sin(kTau * 880 * t));
    });
    return c;
}

Clip countdownGo() {
    static Clip c = make("CountdownGo", 0.5, [](double t, double u) {
        return 0.45f * envelope(u, 0.01) * float(std::sin(kTau * 1320 * t) + 0.4 * std::sin(kTau * 1980 * t));
    });
    return c;
}

const std::vector<Clip>& collisions() {
    static const std::vector<Clip> all = [] {
        std::vector<Clip> v;
        for (int k = 0; k < 3; ++k) {
            // A different seed and pitch (300, 440 and 580 Hz) make the three hits distinct. The
            // lambda holds its own copy of the noise and is mutable to advance it.
            Noise noise{0x1234u + std::uint32_t(k) * 977u};
            const double pitch = 300 + 140 * k;
            v.push_back(make("Collide" + std::to_string(k + 1), 0.12, [noise, pitch](double t, double u) mutable {
                return envelope(u, 0.005) * (0.5f * noise.next() + 0.5f * float(std::sin(kTau * pitch * t)));
            }));
        }
        return v;
    }();
    return all;
}

Clip elimination() {
    static Clip c = make("Eliminate", 0.7, [](double t, double u) {
        const double f = 700 - 500 * u; // falling whistle
        return 0.4f * envelope(u) * square(f * t);
    });
    return c;
}

Clip blast() {
    static Clip c = [] {
        Noise noise;
        float low = 0;
        return make("Blast", 1.3, [noise, low](double t, double u) mutable {
            // Each sample moves 8 percent of the way towards the noise. That also makes it
            // quieter, hence the gain of 1.6 below.
            low += 0.08f * (noise.next() - low); // low-passed rumble
            return float(std::exp(-4.0 * u)) * (1.6f * low + 0.25f * float(std::sin(kTau * 55 * t)));
        });
    }();
    return c;
}

Clip victory() {
    static Clip c = make("Victory", 1.6, [](double t, double) {
        static const double notes[] = {523.25, 659.25, 783.99, 1046.5};
        // The cap holds the fourth note from 0.9 s to the end. At t = 1.25 the quotient 4 becomes
        // 3, local is 0.35 and the volume is 1 - 0.35 / 0.7 = 0.5.
        const int i = std::min(3, int(t / 0.3));
        const double local = t - i * 0.3;
        const double len = i == 3 ? 0.7 : 0.3;
        const double v = std::max(0.0, 1 - local / len);
        return 0.35f * float(v) * (square(notes[i] * t) * 0.5f + float(std::sin(kTau * notes[i] * t)) * 0.5f);
    });
    return c;
}

Clip buttonPress() {
    static Clip c = make("ButtonPress", 0.07, [](double t, double u) {
        return 0.4f * envelope(u, 0.01) * float(std::sin(kTau * 1200 * t));
    });
    return c;
}

Clip splashJingle() {
    static Clip c = make("SplashScreen", 1.2, [](double t, double u) {
        static const double notes[] = {392.0, 523.25, 659.25, 783.99};
        const int i = std::min(3, int(t / 0.15));
        // One fade covers the whole jingle, so the notes run into each other instead of each
        // starting afresh.
        const double fade = std::pow(1 - u, 1.5);
        return 0.3f * float(fade) * float(std::sin(kTau * notes[i] * t) + 0.3 * std::sin(kTau * 2 * notes[i] * t));
    });
    return c;
}

Clip purchase() {
    static Clip c = make("VirtualItemPurchase", 0.45, [](double t, double u) {
        const double f = t < 0.12 ? 1318.5 : 1975.5; // a coin's two-note chime
        return 0.35f * envelope(u, 0.01) * float(std::sin(kTau * f * t));
    });
    return c;
}

Clip levelFailed() {
    static Clip c = make("LevelFailed", 1.1, [](double t, double) {
        static const double notes[] = {392.0, 349.23, 311.13};
        const int i = std::min(2, int(t / 0.3));
        const double local = t - i * 0.3;
        // The last note starts at 0.6 s and gets 0.5 s to fade, which ends exactly with the clip.
        const double v = std::max(0.0, 1 - local / (i == 2 ? 0.5 : 0.3));
        return 0.3f * float(v) * square(notes[i] * t) * 0.6f;
    });
    return c;
}

namespace {
Clip loop(const std::string& name, const double* melody, int notes, double beat, double bassRoot) {
    return make(name, notes * beat, [=](double t, double) {
        const int i = int(t / beat) % notes;
        const double local = std::fmod(t, beat) / beat;
        // A zero in the melody is a rest. It needs its own case because square(0) is 1, not
        // silence.
        const double lead = melody[i] > 0 ? 0.18 * square(melody[i] * t) * std::pow(1 - local, 1.5) : 0;
        // The bass changes every four beats and has four steps, so a melody of 16 notes plays each
        // once. A root of 110 gives 110, 110, 146.9 and 164.8 Hz.
        const int bar = int(t / (beat * 4)) % 4;
        static const double steps[] = {1.0, 1.0, 1.335, 1.498};
        const double bass = 0.22 * std::sin(kTau * bassRoot * steps[bar] * t);
        return float(lead + bass);
    });
}
} // namespace

Clip gameplayMusic() {
    static const double melody[] = {659, 0, 784, 659, 880, 784, 659, 587, 523, 0, 587, 659, 784, 659, 587, 0};
    static Clip c = loop("GamePlayMusic", melody, 16, 0.22, 110);
    return c;
}

Clip menuMusic() {
    static const double melody[] = {523, 0, 659, 0, 784, 0, 659, 0, 587, 0, 698, 0, 880, 0, 698, 0};
    static Clip c = loop("MenusMusic", melody, 16, 0.3, 87.3);
    return c;
}

} // namespace content::clips
