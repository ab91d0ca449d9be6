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
