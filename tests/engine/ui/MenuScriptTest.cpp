/*
 * Checks that parseMenuScript splits a script into typed steps at semicolons and newlines, and
 * that one malformed step makes the whole parse fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/MenuScript.h"

namespace {

TEST(MenuScriptParse, StepsAndMistakes) {
    const auto good = engine::ui::parseMenuScript("press A/B|C ; wait 1.5\nkey Escape; expect D; quit");
    ASSERT_TRUE(good.ok()) << good.error;
    ASSERT_EQ(good.steps.size(), 5u);
    EXPECT_EQ(good.steps[0].paths, (std::vector<std::string>{"A/B", "C"}));
    EXPECT_DOUBLE_EQ(good.steps[1].seconds, 1.5);
    EXPECT_EQ(good.steps[2].key, engine::Key::Escape);
    EXPECT_EQ(good.steps[3].kind, engine::ui::ScriptStep::Kind::Expect);
    for (const char* bad : {"press", "wait", "wait soon", "wait -1", "key Banana", "jump A", "quit now"}) {
        // A valid step comes first, so the error has to quote the failing part itself: for "jump
        // A" it must contain "jump A".
        const auto parsed = engine::ui::parseMenuScript(std::string("press A; ") + bad);
        EXPECT_FALSE(parsed.ok()) << bad;
        EXPECT_NE(parsed.error.find(bad), std::string::npos) << parsed.error;
    }
}

} // namespace
