#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {
struct Counter final : EngineSystem {
    int frames = 0;
    void animate() override { ++frames; }
};
} // namespace

// Services are looked up through a cache per type: each engine must still get
// its own, also when a new engine takes the memory of an old one.
TEST(ServiceTest, EachEngineHasItsOwnServices) {
    for (int round = 0; round < 3; ++round) {
        auto e = std::make_unique<Engine>(std::make_unique<VirtualClock>());
        EXPECT_EQ(e->findService<Counter>(), nullptr);
        Counter& c = e->service<Counter>();
        EXPECT_EQ(&e->service<Counter>(), &c);
        EXPECT_EQ(e->findService<Counter>(), &c);
        e->runFrames(2);
        EXPECT_EQ(c.frames, 2) << "a fresh service, stepped by its own engine";
    }
}

namespace {
struct Other final : EngineSystem {};
} // namespace

// A miss is remembered too (headless a Screen is looked up every frame and
// never found): it must give way as soon as the service is added, whichever
// services were added in between, and never stand for another engine.
TEST(ServiceTest, AMissGivesWayToALaterService) {
    Engine outer(std::make_unique<VirtualClock>());
    EXPECT_EQ(outer.findService<Counter>(), nullptr);
    EXPECT_EQ(outer.findService<Counter>(), nullptr);
    outer.service<Other>();
    EXPECT_EQ(outer.findService<Counter>(), nullptr);
    Counter& c = outer.service<Counter>();
    EXPECT_EQ(outer.findService<Counter>(), &c);
    {
        Engine inner(std::make_unique<VirtualClock>());
        EXPECT_EQ(inner.findService<Counter>(), nullptr) << "the outer engine's answer";
        EXPECT_EQ(outer.findService<Counter>(), &c);
        Counter& mine = inner.service<Counter>();
        EXPECT_EQ(inner.findService<Counter>(), &mine);
    }
    EXPECT_EQ(outer.findService<Counter>(), &c);
}
