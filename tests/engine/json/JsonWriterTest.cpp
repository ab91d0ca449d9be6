#include "JsonTestRecords.h"

#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace engine::json::test {
namespace {

struct Number {
    float V = 0;
    template <class V_>
    void visit(V_& v) {
        v("V", V);
    }
};

struct Text {
    std::string S;
    template <class V>
    void visit(V& v) {
        v("S", S);
    }
};

struct Small {
    int A = 1;
    std::vector<int> L{2};
    template <class V>
    void visit(V& v) {
        v("A", A);
        v("L", L);
    }
};

struct Meta {
    int ProjectId = 1;
    std::optional<std::vector<int>> AdCompleted;
    std::optional<int> Extra;
    template <class V>
    void visit(V& v) {
        v("ProjectId", ProjectId);
        v("AdCompleted", AdCompleted);
        v("Extra", Extra);
    }
};

TEST(JsonWriter, WritesEveryFieldInDeclaredOrderWithExactNames) {
    Foo foo;
    foo.Items = {Bar{1, "a"}};
    EXPECT_EQ(toJson(foo),
              R"({"Count":3,"Name":"x","On":true,"Speed":1.5,"Type":0,"Mode":0,"Big":7,"Ratio":0.25,)"
              R"("Child":{"Id":-1,"Label":"bar"},"Items":[{"Id":1,"Label":"a"}],"Tags":[]})");
}

TEST(JsonWriter, PrettyIndentsByFourSpaces) {
    EXPECT_EQ(toJson(Small{}, true), "{\n    \"A\": 1,\n    \"L\": [\n        2\n    ]\n}");
}

TEST(JsonWriter, RoundTripsEveryKindOfField) {
    Foo out;
    out.Count = -42;
    out.Name = "Ünïcødé 日本語 🎯 \"quoted\" back\\slash\nnew line\ttab \x01";
    out.On = false;
    out.Speed = 0.1f;
    out.Type = Kind::Far;
    out.Mode = Plain::Y;
    out.Big = std::numeric_limits<std::int64_t>::min();
    out.Ratio = 1.0 / 3.0;
    out.Child = Bar{7, "child"};
    out.Items = {Bar{1, "a"}, Bar{2, ""}};
    out.Maybe = std::vector<Bar>{};
    out.Tags = {"", "t"};

    const std::string text = toJson(out, true);
    Foo in;
    ASSERT_TRUE(fromJsonOverwrite(text, in));
    EXPECT_EQ(toJson(in, true), text);
    EXPECT_EQ(in.Name, out.Name);
    EXPECT_EQ(in.Speed, 0.1f);
    EXPECT_EQ(in.Big, out.Big);
    EXPECT_EQ(in.Ratio, out.Ratio);
    EXPECT_EQ(in.Type, Kind::Far);
    ASSERT_TRUE(in.Maybe.has_value());
    EXPECT_TRUE(in.Maybe->empty());
    ASSERT_EQ(in.Items.size(), 2u);
    EXPECT_EQ(in.Items[1].Id, 2);
    EXPECT_EQ(in.Items[1].Label, "");
}

TEST(JsonWriter, FloatsUseTheShortestFormThatReadsBackExactly) {
    EXPECT_EQ(toJson(Number{0.1f}), R"({"V":0.1})");
    EXPECT_EQ(toJson(Number{1.0f}), R"({"V":1.0})");

    std::vector<float> values = {
        1.0f / 3.0f, -0.0f, std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), 16777217.0f, 3.4028233e38f,
    };
    std::mt19937 bits(1234);
    while (values.size() < 5000) {
        float f = std::bit_cast<float>(std::uint32_t(bits()));
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float f : values) {
        Number in{42.0f};
        ASSERT_TRUE(fromJsonOverwrite(toJson(Number{f}), in));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(in.V), std::bit_cast<std::uint32_t>(f)) << toJson(Number{f});
    }
}

TEST(JsonWriter, NonFiniteFloatsBecomeNullAndReadBackAsAbsent) {
    EXPECT_EQ(toJson(Number{std::numeric_limits<float>::quiet_NaN()}), R"({"V":null})");
    EXPECT_EQ(toJson(Number{-std::numeric_limits<float>::infinity()}), R"({"V":null})");
    Number in{2.0f};
    ASSERT_TRUE(fromJsonOverwrite(R"({"V":null})", in));
    EXPECT_EQ(in.V, 2.0f);
}

TEST(JsonWriter, UnicodeSurvivesAndBadBytesAreReplaced) {
    Text escaped;
    ASSERT_TRUE(fromJsonOverwrite(R"({"S":"\u00e9\ud83c\udfaf\u65e5"})", escaped));
    EXPECT_EQ(escaped.S, "é🎯日");
    EXPECT_EQ(toJson(escaped), R"({"S":"é🎯日"})");

    LogCapture log;
    EXPECT_EQ(toJson(Text{"a\xff" "b"}), "{\"S\":\"a\xEF\xBF\xBD" "b\"}");
    EXPECT_EQ(log.count(LogSeverity::Error), 0);
}

TEST(JsonWriter, EmptyOptionalIsLeftOutAndStaysAbsentOnRead) {
    const std::string text = toJson(Meta{});
    EXPECT_EQ(text, R"({"ProjectId":1})");
    Meta in;
    ASSERT_TRUE(fromJsonOverwrite(text, in));
    EXPECT_FALSE(in.AdCompleted.has_value());
    EXPECT_FALSE(in.Extra.has_value());

    Meta full{2, std::vector<int>{3}, 4};
    EXPECT_EQ(toJson(full), R"({"ProjectId":2,"AdCompleted":[3],"Extra":4})");
}

} // namespace
} // namespace engine::json::test
