#include "engine/json/JsonText.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

using engine::json::kMaxDepth;
using engine::json::parseDocument;

namespace {

std::string arrays(int depth) { return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']'); }

std::string objects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    return text + std::string(std::size_t(depth), '}');
}

} // namespace

TEST(JsonText, NestingIsLimitedForBothDocumentKinds) {
    struct Case {
        const char* what;
        std::string text;
        bool taken;
    };
    const Case cases[] = {
        {"arrays at the limit", arrays(kMaxDepth), true},
        {"objects at the limit", objects(kMaxDepth), true},
        {"arrays one deeper", arrays(kMaxDepth + 1), false},
        {"objects one deeper", objects(kMaxDepth + 1), false},
        {"mixed, one deeper", "{\"x\":" + arrays(kMaxDepth) + "}", false},
        {"a million deep", arrays(1000000), false},
        {"unclosed and deep", std::string(1000000, '['), false},
        {"brackets in a string do not count", "[\"" + arrays(1000) + "\"]", true},
        {"wide, not deep", "[" + arrays(1) + std::string("," + arrays(2)) + "]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json doc = 5;
        nlohmann::ordered_json ordered = 5;
        std::string error, orderedError;
        EXPECT_EQ(parseDocument(c.text, doc, error), c.taken) << error;
        EXPECT_EQ(parseDocument(c.text, ordered, orderedError), c.taken) << orderedError;
        if (c.taken) {
            EXPECT_EQ(engine::json::printDocument(doc), c.text);
        } else {
            EXPECT_NE(error.find("deeper than"), std::string::npos) << error;
            EXPECT_TRUE(doc.is_null()) << "a refused text leaves nothing half-built";
            EXPECT_TRUE(ordered.is_null());
        }
    }
}

TEST(JsonText, SyntaxErrorsSayWhyWithoutTheOffendingText) {
    nlohmann::json doc;
    std::string error;
    EXPECT_FALSE(parseDocument("{\"key\": s3cr3t}", doc, error));
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
    EXPECT_EQ(error.find("s3cr3t"), std::string::npos) << error;
}
