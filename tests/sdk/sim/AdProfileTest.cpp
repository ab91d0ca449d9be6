/*
 * Checks how ad behaviour profiles are loaded, from built-in preset names and from JSON files
 * written to a temporary folder. Both go through loadAdProfile, which returns a profile or
 * nothing, with a reason in the error string. The tests look at single settings to see how shared
 * values, per-network values and defaults combine. For bad input they check that the reason names
 * the setting and the file at fault.
 */
#include "sdk/sim/AdProfile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/TempFolder.h"

namespace sdk::sim {
namespace {

TEST(AdProfileTest, EveryPresetLoadsWithItsCharacter) {
    // The lists are compared in order, so adding or moving a preset means changing this line too.
    const std::vector<std::string> expected{"fill", "flaky", "nofill", "offline", "slow", "expiring", "hostile"};
    EXPECT_EQ(presetNames(), expected);
    for (const auto& name : expected) {
        std::string error;
        auto p = loadAdProfile(name, &error);
        // Stops here on a failed load, because the next line reads through the result.
        ASSERT_TRUE(p) << name << ": " << error;
        EXPECT_EQ(p->name, name);
    }
    // From here on one or two telling values are checked per preset, across both networks and
    // several formats, so a preset that lost its character is noticed without repeating all its
    // numbers.
    EXPECT_DOUBLE_EQ(loadAdProfile("fill")->admob.interstitial.fill, 1.0);
    auto flaky = loadAdProfile("flaky");
    EXPECT_DOUBLE_EQ(flaky->ironsource.rewarded.fill, 0.6);
    EXPECT_DOUBLE_EQ(flaky->admob.banner.latencyMax, 4);
    EXPECT_DOUBLE_EQ(flaky->admob.appOpen.errorRate, 0.1);
    EXPECT_DOUBLE_EQ(loadAdProfile("nofill")->admob.mrec.fill, 0);
    EXPECT_DOUBLE_EQ(loadAdProfile("offline")->ironsource.interstitial.errorRate, 1);
    EXPECT_DOUBLE_EQ(loadAdProfile("slow")->admob.rewarded.latencyMin, 8);
    EXPECT_DOUBLE_EQ(loadAdProfile("expiring")->admob.appOpen.expirySeconds, 20);
    auto hostile = loadAdProfile("hostile");
    EXPECT_EQ(hostile->admob.thread, ThreadMode::Worker);
    EXPECT_EQ(hostile->ironsource.thread, ThreadMode::Worker);
    EXPECT_EQ(hostile->ironsource.rewardOrder, RewardOrder::AfterClose);
    EXPECT_DOUBLE_EQ(hostile->admob.interstitial.showFailRate, 0.3);
    EXPECT_DOUBLE_EQ(hostile->admob.interstitial.nullNullRate, 0.2);
    // The same preset gives interstitials a rate of 0.2, so this shows that the setting is kept
    // per format and does not spill over to banners.
    EXPECT_DOUBLE_EQ(hostile->admob.banner.nullNullRate, 0);
}

TEST(AdProfileTest, AProfileFileRefinesTheDefaults) {
    engine::test::TempFolder dir;
    const auto path = (dir.path() / "mine.json").string();
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before it is loaded. The JSON sets values at three levels: all networks, all
    // formats through the star, and one named format.
    std::ofstream(path) << R"({"all": {"formats": {"*": {"fill": 0.5}, "rewarded": {"script": ["nofill", "error:7", "timeout"]}}},
                              "ironsource": {"thread": "worker", "rewardedAutoReload": [1, 2]},
                              "viewer": {"rewarded": "close-early", "closeEarlyAt": 1.5}})";
    std::string error;
    auto p = loadAdProfile(path, &error);
    ASSERT_TRUE(p) << error;
    // The profile takes its name from the file name without the extension.
    EXPECT_EQ(p->name, "mine");
    // The rewarded entry sets just a script, so 0.5 shows that the star's fill still applies
    // beneath it.
    EXPECT_DOUBLE_EQ(p->admob.rewarded.fill, 0.5);
    ASSERT_EQ(p->ironsource.rewarded.script.size(), 3u);
    // "error:7" is split into an outcome and its code, 7. The script was given under "all", and
    // here it is read from one network.
    EXPECT_EQ(p->ironsource.rewarded.script[1].outcome, LoadOutcome::Error);
    EXPECT_EQ(p->ironsource.rewarded.script[1].code, 7);
    // The worker thread was set for the other network alone, so this one keeps the default.
    EXPECT_EQ(p->admob.thread, ThreadMode::AsRequested);
    EXPECT_EQ(p->ironsource.thread, ThreadMode::Worker);
    EXPECT_EQ(p->ironsource.rewardedAutoReload, (std::vector<double>{1, 2}));
    EXPECT_EQ(p->viewer.rewarded, RewardedWatch::CloseEarly);
    EXPECT_DOUBLE_EQ(p->viewer.closeEarlyAt, 1.5);
}

// Each row has one fault and a piece of the message it must give, mostly the dotted path to the
// setting. In the latency row the pair is a minimum and a maximum, so [3, 1] fails on its second
// number, whose lowest allowed value is the first, 3.
TEST(AdProfileTest, BadProfilesAreRefusedWithTheirReason) {
    engine::test::TempFolder dir;
    struct Case {
        const char* json;
        const char* reason;
    } cases[] = {
        {"{", "parse error"},
        {R"({"admob": {"formats": {"*": {"fill": 2}}}})", "admob.formats.*.fill: expected a number from 0"},
        {R"({"admob": {"thread": "fast"}})", "admob.thread: expected one of as-requested, main, worker"},
        {R"({"viewer": {"closeAfter": 1}})", "viewer.closeAfter: unknown setting"},
        {R"({"all": {"formats": {"video": {}}}})", "all.formats.video: unknown format"},
        {R"({"all": {"formats": {"banner": {"latency": [3, 1]}}}})", "latency[1]: expected a number from 3"},
        {R"({"all": {"formats": {"banner": {"script": ["error:x"]}}}})", "expected \"error:<code>\""},
        {R"([1, 2])", "expected an object"},
    };
    for (const Case& c : cases) {
        const auto path = (dir.path() / "bad.json").string();
        // The same file is used for each row, so it is emptied first; leftovers of a longer text
        // would spoil the next one.
        std::ofstream(path, std::ios::trunc) << c.json;
        std::string error;
        EXPECT_FALSE(loadAdProfile(path, &error)) << c.json;
        // Looks for a part of the message, so the wording around it may change without breaking
        // the test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " gave: " << error;
        EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    }
    std::string error;
    // A name that is neither a preset nor a readable profile is refused with a message listing the
    // presets, which helps with a misspelt name.
    EXPECT_FALSE(loadAdProfile("no-such-preset", &error));
    EXPECT_NE(error.find("'no-such-preset' is neither an ad profile preset (fill, flaky"), std::string::npos) << error;
}

} // namespace
} // namespace sdk::sim
