#pragma once
// The baseline: a match's physical work done on Bullet directly, with no
// engine or game code. It holds the bodies, shapes, floor, exits and probe
// markers of a MatchLayout and, like the match, runs 60 frames and 50 fixed
// steps per second: every fixed step sets each top's velocity along its
// heading (steering towards waypoints as the bots do), steps the world and
// scans the manifolds for contact begins and trigger overlaps; every frame
// each top casts its probe rays at the probe-only markers and turns away on a
// hit. The markers live in a collision world of their own with no pair
// finding, as in the engine, so rays never walk the crowded dynamics tree;
// exits rest like static objects yet meet resting bodies, and spheres meet
// boxes and cylinders and rays meet boxes in closed form (the engine's
// SphereCollision and RayCast, Bullet code with no engine types), as in the engine.

#include <cstdint>
#include <memory>
#include <vector>

#include "MatchLayout.h"

namespace bench {

class BareBulletMatch {
public:
    explicit BareBulletMatch(const MatchLayout& layout);
    ~BareBulletMatch();
    BareBulletMatch(const BareBulletMatch&) = delete;
    BareBulletMatch& operator=(const BareBulletMatch&) = delete;

    // One fixed step and the frames it spans.
    void step();

    // Work done so far, so none of it can be optimised away.
    long rayHits() const { return m_rayHits; }
    long contactBegins() const { return m_contactBegins; }
    long triggerStays() const { return m_triggerStays; }

private:
    struct World;
    struct Top;
    void fixedStep();
    void frame();
    void scanManifolds();
    void steer(Top& top, float dt);

    MatchLayout m_layout;
    std::unique_ptr<World> m_world;
    std::vector<Top> m_tops;
    double m_accumulator = 0;
    std::uint64_t m_rng = 0x9E3779B97F4A7C15ull;
    long m_rayHits = 0;
    long m_contactBegins = 0;
    long m_triggerStays = 0;
};

} // namespace bench
