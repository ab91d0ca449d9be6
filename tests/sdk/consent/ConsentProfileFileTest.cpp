/*
 * Checks how consent profiles are read from shipped presets, from files on disk and from JSON
 * text. LoadConsentProfile takes one string that may be a preset name or a path, while
 * ParseConsentProfile works on the text itself. Both return an empty result on failure and explain
 * it through the error argument, so the tests look at the result and the message together.
 */
#include "sdk/consent/ConsentProfileFile.h"

#include "engine/platform/TempFolder.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace sdk::consent {
namespace {

TEST(ConsentProfileFile, EveryShippedPresetLoads) {
    const auto text = engine::Resources::loadText("sdk/consent-profiles");
    ASSERT_TRUE(text);
    const auto doc = nlohmann::json::parse(*text);
    // Guards the loop below, which would pass without checking anything if the preset list were
    // empty.
    ASSERT_GE(doc["presets"].size(), 5u);
    for (const auto& [name, body] : doc["presets"].items()) {
        std::string error;
        // Goes through the name, not the parsed body, so the preset lookup is tested along with
        // the fields.
        EXPECT_TRUE(LoadConsentProfile(name, error)) << name << ": " << error;
    }
    std::string error;
    const auto us = LoadConsentProfile("us", error);
    ASSERT_TRUE(us);
    EXPECT_FALSE(us->InConsentArea);
    EXPECT_TRUE(us->InUsPrivacyArea);
    const auto offline = LoadConsentProfile("offline", error);
    ASSERT_TRUE(offline);
    EXPECT_TRUE(offline->FailToLoad);
}

TEST(ConsentProfileFile, AFileOfOneProfileWithEveryField) {
    engine::test::TempFolder dir;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is loaded.
    std::ofstream(dir / "p.json") << R"({"inConsentArea": false, "inUsPrivacyArea": true, "loadSeconds": 2,
        "failToLoad": false, "failureMessage": "m", "showSeconds": 0, "interactive": true, "answer": "some",
        "answerSeconds": 3.5, "customPurposes": [1, 2], "customVendors": [755], "publisherCC": "DE"})";
    std::string error;
    const auto p = LoadConsentProfile((dir / "p.json").string(), error);
    ASSERT_TRUE(p) << error;
    EXPECT_FALSE(p->InConsentArea);
    EXPECT_DOUBLE_EQ(p->LoadSeconds, 2);
    EXPECT_DOUBLE_EQ(p->AnswerSeconds, 3.5);
    EXPECT_TRUE(p->Interactive);
    EXPECT_EQ(p->Answer, ConsentAnswer::SomePurposes);
    EXPECT_EQ(p->CustomPurposes, (std::set<int>{1, 2}));
    EXPECT_EQ(p->CustomVendors, std::set<int>{755});
    EXPECT_EQ(p->PublisherCC, "DE");

    // A string that matches no preset is tried as a path, and the message has to mention both
    // possibilities.
    EXPECT_FALSE(LoadConsentProfile((dir / "missing.json").string(), error));
    EXPECT_NE(error.find("neither a consent preset nor a readable file"), std::string::npos);
}

TEST(ConsentProfileFile, BadFieldsRefuseTheProfileAndNameTheField) {
    // Each pair is an input and a piece of text its error must contain. The numbers miss the
    // accepted range on either side, ids start at 1, and one wrong element such as the text "2"
    // refuses the whole list. Country codes must be upper case.
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "a consent profile is a JSON object"},
        {"{", "not JSON"},
        {R"({"loadSeconds": -1})", "loadSeconds"},
        {R"({"answerSeconds": 1e9})", "answerSeconds"},
        {R"({"interactive": 1})", "interactive"},
        {R"({"answer": "maybe"})", "answer must be"},
        {R"({"customPurposes": [0]})", "customPurposes"},
        {R"({"customPurposes": [1, "2"]})", "customPurposes"},
        {R"({"customVendors": 5})", "customVendors"},
        {R"({"publisherCC": "de"})", "publisherCC"},
    };
    for (const auto& [json, field] : cases) {
        // Fresh for each case, so a message left by the previous input cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(ParseConsentProfile(json, error)) << json;
        EXPECT_NE(error.find(field), std::string::npos) << json << " -> " << error;
    }
    std::string error;
    // An empty object is valid: missing fields keep their defaults, which put the player inside
    // the consent area and accept everything.
    const auto defaults = ParseConsentProfile("{}", error);
    ASSERT_TRUE(defaults);
    EXPECT_TRUE(defaults->InConsentArea);
    EXPECT_EQ(defaults->Answer, ConsentAnswer::AcceptAll);
}

} // namespace
} // namespace sdk::consent
