/*
 * Checks that analytics events pass through the static calls to the facade unchanged, in the order
 * they were made. One table drives both tests, with no facade and with one that is registered but
 * not initialised. Unlike ads, events do not wait for initialisation.
 */
#include "shell/ads/EventsManager.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "support/ProcessStateGuard.h"
#include "shared/SharedUtils.h"
#include "shell/ads/FakeMediation.h"

namespace shell {
namespace {

using adstest::FakeMediation;
using engine::LogCapture;
using engine::LogSeverity;

struct Relay {
    std::function<void()> call;
    const char* forwarded;
};

// Each entry pairs a call with the record FakeMediation makes of it. Events with a name carry it
// after a space, so a lost or altered name fails the comparison.
const std::vector<Relay>& relays() {
    static const std::vector<Relay> all = {
        {[] { EventsManager::PlayButtonEvent(); }, "PlayButtonEvent"},
        {[] { EventsManager::ShopOpenEvent(); }, "ShopOpenEvent"},
        {[] { EventsManager::ShopExitEvent(); }, "ShopExitEvent"},
        {[] { EventsManager::GenericDesignEvent("rate_us"); }, "GenericDesignEvent rate_us"},
        {[] { EventsManager::GenericProgressionStart("level_4"); }, "GenericProgressionStart level_4"},
        {[] { EventsManager::GenericProgressionComplete("level_4"); }, "GenericProgressionComplete level_4"},
        {[] { EventsManager::GenericProgressionFail("level_4"); }, "GenericProgressionFail level_4"},
    };
    return all;
}

class EventsManagerTest : public testing::Test {
protected:
    void SetUp() override { shared::SharedUtils::EnableLogs = true; }
    testsupport::ProcessStateGuard guard;
};

TEST_F(EventsManagerTest, WithoutTheKitEachEventOnlyLogsThatTheFacadeIsMissing) {
    EXPECT_FALSE(EventsManager::IsAWAvailable());
    for (const Relay& r : relays()) {
        SCOPED_TRACE(r.forwarded);
        // A capture for each event, so that exactly one line can be asked of every call.
        LogCapture log;
        r.call();
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_TRUE(log.has(LogSeverity::Info, "Adwick: Instance Not Available !"));
    }
}

TEST_F(EventsManagerTest, EventsReachAFacadeThatHasNotFinishedInitialising) {
    // Not initialised on purpose: IsAWAvailable needs only a registered facade.
    FakeMediation facade(false);
    LogCapture log;
    EXPECT_TRUE(EventsManager::IsAWAvailable());
    std::vector<std::string> expected;
    for (const Relay& r : relays()) {
        r.call();
        expected.push_back(r.forwarded);
    }
    // One facade serves the whole loop, so this compares the order and the number of events as
    // well as their text.
    EXPECT_EQ(facade.calls, expected);
    EXPECT_TRUE(log.entries().empty());
}

} // namespace
} // namespace shell
