/*
 * Tests reading JSON into records with two readers. The case-insensitive one matches field names
 * in another case and converts between types where the value fits; fromJsonOverwrite demands exact
 * names and, by and large, the field's own JSON type. Both write into a record that already holds
 * values, so a field whose value is refused keeps the old one and a warning is logged, while text
 * that isn't a JSON object makes them return false. The tables of cases use a fresh record for
 * each row.
 */
#include "JsonTestRecords.h"

#include "engine/json/JsonText.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


namespace engine::json::test {
namespace {

std::vector<int> idsOf(const std::vector<Bar>& bars) {
    std::vector<int> ids;
    for (const Bar& b : bars) ids.push_back(b.Id);
    return ids;
}

TEST(JsonCaseInsensitive, MatchesKeysWithoutCaseIgnoresUnknownAndKeepsDefaults) {
    LogCapture log;
    Foo foo;
    ASSERT_TRUE(readCaseInsensitive(
        R"({"count": 5, "NAME": "y", "sPeEd": 2.5, "unknown": {"deep": [1, 2]}, "child": {"ID": 4}})", foo));
    EXPECT_EQ(foo.Count, 5);
    EXPECT_EQ(foo.Name, "y");
    EXPECT_EQ(foo.Speed, 2.5f);
    EXPECT_EQ(foo.Child.Id, 4);
    EXPECT_EQ(foo.Child.Label, "bar");
    EXPECT_TRUE(foo.On);
    EXPECT_EQ(foo.Type, Kind::A);
    EXPECT_EQ(foo.Big, 7);
    EXPECT_TRUE(foo.Items.empty());
    EXPECT_FALSE(foo.Maybe.has_value());
    EXPECT_TRUE(log.entries().empty());
}

TEST(JsonCaseInsensitive, ExactSpellingWinsOverAnotherCase) {
    Foo foo;
    // The exact key sits between the other two, so taking the first or the last match would both
    // fail.
    ASSERT_TRUE(readCaseInsensitive(R"({"count": 1, "Count": 2, "COUNT": 3})", foo));
    EXPECT_EQ(foo.Count, 2);
}

// Null and a missing key both leave the field without a value, while [] gives a vector of no
// elements, so a caller can tell the two apart.
TEST(JsonCaseInsensitive, OptionalArrayIsAbsentUnlessTheJsonHasOne) {
    struct Case {
        const char* json;
        std::optional<std::vector<int>> ids;
    };
    const Case cases[] = {
        {R"({})", std::nullopt},
        {R"({"maybe": null})", std::nullopt},
        {R"({"maybe": []})", std::vector<int>{}},
        {R"({"MAYBE": [{"id": 1}, {"Id": 2}]})", std::vector<int>{1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Foo foo;
        ASSERT_TRUE(readCaseInsensitive(c.json, foo));
        ASSERT_EQ(foo.Maybe.has_value(), c.ids.has_value());
        if (c.ids) {
            EXPECT_EQ(idsOf(*foo.Maybe), *c.ids);
        }
    }
}

TEST(JsonCaseInsensitive, ReadsNestedRecordsAndArraysOfRecords) {
    LogCapture log;
    Foo foo;
    // A leftover with an id the JSON doesn't use: if the read appended instead of replacing, 99
    // would show up in the ids.
    foo.Items = {Bar{99, "old"}};
    ASSERT_TRUE(readCaseInsensitive(R"({
        "items": [{"id": 1, "label": "a"}, {"Id": 2}, 5, null, {"ID": 3, "LABEL": "c"}],
        "tags": ["p", "q"],
        "child": {"label": "kid"}
    })",
                                    foo));
    // The array replaces the old elements; unreadable elements are dropped.
    EXPECT_EQ(idsOf(foo.Items), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(foo.Items[0].Label, "a");
    EXPECT_EQ(foo.Items[1].Label, "bar");
    EXPECT_EQ(foo.Items[2].Label, "c");
    EXPECT_EQ(foo.Tags, (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(foo.Child.Id, -1);
    EXPECT_EQ(foo.Child.Label, "kid");
    // The warning counts places in the JSON, where 5 sits at index 2. In the result that index
    // holds the bar with id 3, as the dropped elements closed the gap.
    EXPECT_TRUE(log.contains("'Items[2]' expects an object"));
}

// Each row: input, the check on the record, and whether a Warning is due.
struct ConversionCase {
    const char* json;
    bool (*check)(const Foo&);
    bool warns;
};

// Runs each row on a fresh record and log. The read must return true even when the row's value is
// refused, since one bad field doesn't fail the document; a refusal shows as exactly one warning.
void runConversions(ReadMode mode, const std::vector<ConversionCase>& cases) {
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        Foo foo;
        bool ok = mode == ReadMode::CaseInsensitive ? readCaseInsensitive(c.json, foo) : fromJsonOverwrite(c.json, foo);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(c.check(foo));
        EXPECT_EQ(log.count(LogSeverity::Warning), c.warns ? 1 : 0);
        EXPECT_EQ(log.count(LogSeverity::Error), 0);
    }
}

// A refused value leaves the default, such as Count 3, Speed 1.5 or Ratio 0.25. That makes the
// warning flag matter: 3.5 ends as 3 because it is refused, not because it is cut off. Strings
// convert to numbers if the whole text is a number, so "12" works and "12abc" doesn't.
TEST(JsonCaseInsensitive, ConvertsSensiblyAndKeepsDefaultsOnWrongTypes) {
    // Range limits are exact: -2147483648 fits a 32-bit integer, 2147483648 is one too many.
    // 9007199254740993 is 2^53 + 1, which a double can't hold, so Big must not pass through one.
    // Null gives no warning: Name turns empty, while Count and Child keep their defaults. Type
    // takes a name in another case as well as a number, while Mode takes the number 1 but refuses
    // the name Y.
    runConversions(ReadMode::CaseInsensitive, {
        {R"({"count": 7.0})", [](const Foo& f) { return f.Count == 7; }, false},
        {R"({"count": "12"})", [](const Foo& f) { return f.Count == 12; }, false},
        {R"({"count": -2147483648})", [](const Foo& f) { return f.Count == INT32_MIN; }, false},
        {R"({"count": 3.5})", [](const Foo& f) { return f.Count == 3; }, true},
        {R"({"count": 2147483648})", [](const Foo& f) { return f.Count == 3; }, true},
        {R"({"count": 1e300})", [](const Foo& f) { return f.Count == 3; }, true},
        {R"({"count": "12abc"})", [](const Foo& f) { return f.Count == 3; }, true},
        {R"({"count": true})", [](const Foo& f) { return f.Count == 3; }, true},
        {R"({"count": [1]})", [](const Foo& f) { return f.Count == 3; }, true},
        {R"({"count": null})", [](const Foo& f) { return f.Count == 3; }, false},
        {R"({"big": 9007199254740993})", [](const Foo& f) { return f.Big == 9007199254740993; }, false},
        {R"({"big": 18446744073709551615})", [](const Foo& f) { return f.Big == 7; }, true},
        {R"({"on": 0})", [](const Foo& f) { return !f.On; }, false},
        {R"({"on": "FALSE"})", [](const Foo& f) { return !f.On; }, false},
        {R"({"on": "no"})", [](const Foo& f) { return f.On; }, true},
        {R"({"speed": 2})", [](const Foo& f) { return f.Speed == 2.0f; }, false},
        {R"({"speed": "0.5"})", [](const Foo& f) { return f.Speed == 0.5f; }, false},
        {R"({"speed": 3.4028235e38})", [](const Foo& f) { return f.Speed == 3.4028235e38f; }, false},
        {R"({"speed": 3.4028236e38})", [](const Foo& f) { return f.Speed == 1.5f; }, true},
        {R"({"ratio": {}})", [](const Foo& f) { return f.Ratio == 0.25; }, true},
        {R"({"name": 12})", [](const Foo& f) { return f.Name == "12"; }, false},
        {R"({"name": false})", [](const Foo& f) { return f.Name == "false"; }, false},
        {R"({"name": null})", [](const Foo& f) { return f.Name.empty(); }, false},
        {R"({"name": {"a": 1}})", [](const Foo& f) { return f.Name == "x"; }, true},
        {R"({"type": 1})", [](const Foo& f) { return f.Type == Kind::B; }, false},
        {R"({"type": 10})", [](const Foo& f) { return f.Type == Kind::Far; }, false},
        {R"({"type": "far"})", [](const Foo& f) { return f.Type == Kind::Far; }, false},
        {R"({"type": "1"})", [](const Foo& f) { return f.Type == Kind::B; }, false},
        {R"({"type": "nope"})", [](const Foo& f) { return f.Type == Kind::A; }, true},
        {R"({"mode": 1})", [](const Foo& f) { return f.Mode == Plain::Y; }, false},
        {R"({"mode": 256})", [](const Foo& f) { return f.Mode == Plain::X; }, true},
        {R"({"mode": "Y"})", [](const Foo& f) { return f.Mode == Plain::X; }, true},
        {R"({"child": 5})", [](const Foo& f) { return f.Child.Id == -1 && f.Child.Label == "bar"; }, true},
        {R"({"child": null})", [](const Foo& f) { return f.Child.Id == -1; }, false},
        {R"({"items": {"id": 1}})", [](const Foo& f) { return f.Items.empty(); }, true},
        {R"({"tags": ["a", 1, true, null]})",
         [](const Foo& f) { return f.Tags == std::vector<std::string>{"a", "1", "true", ""}; }, false},
    });
}

TEST(JsonCaseInsensitive, WarningNamesTheFieldPath) {
    LogCapture log;
    Foo foo;
    ASSERT_TRUE(readCaseInsensitive(R"({"maybe": [{"id": 1}, {"id": "seven"}]})", foo));
    EXPECT_TRUE(log.contains("'Maybe[1].Id' expects an integer, got string"));
}

TEST(JsonCaseInsensitive, GarbageReturnsFalseAndLeavesTheRecordAlone) {
    // Nested 100000 deep: a reader that recursed without a limit could run out of stack here.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Some rows are broken text, with a missing or extra brace or invalid UTF-8. Others are valid
    // JSON whose root isn't an object, such as null, 3 or [1, 2], and fail in the same way.
    const std::string cases[] = {
        "", "not json", R"({"count": 5)", R"({"count": 5}})", "[1, 2]", "null", "3", "\"text\"",
        "\xff\xfe{", "{\"name\": \"\xc3\"}", deep,
    };
    const std::string untouched = toJson(Foo{});
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        LogCapture log;
        Foo foo;
        EXPECT_FALSE(readCaseInsensitive(text, foo));
        EXPECT_FALSE(fromJsonOverwrite(text, foo));
        EXPECT_EQ(toJson(foo), untouched);
        // One warning comes from each of the two readers.
        EXPECT_EQ(log.count(LogSeverity::Warning), 2);
        EXPECT_EQ(log.count(LogSeverity::Error), 0);
    }
}

TEST(JsonCaseInsensitive, ReadsAnAlreadyParsedDocument) {
    nlohmann::json doc;
    std::string error;
    ASSERT_TRUE(parseDocument(R"({"COUNT": 8, "Name": "n", "tags": ["t"]})", doc, error));
    Foo foo;
    EXPECT_TRUE(readCaseInsensitive(doc, foo));
    EXPECT_EQ(foo.Count, 8);
    EXPECT_EQ(foo.Tags, std::vector<std::string>{"t"});
    Foo exact;
    EXPECT_TRUE(fromJsonOverwrite(doc, exact));
    EXPECT_EQ(exact.Count, 3);
    EXPECT_EQ(exact.Name, "n");

    LogCapture log;
    EXPECT_FALSE(readCaseInsensitive(nlohmann::json::array({1, 2}), foo));
    EXPECT_EQ(log.count(LogSeverity::Warning), 1);
}

TEST(JsonExact, ReadsExactNamesOnlyAndLeavesAbsentFieldsUntouched) {
    Foo foo;
    foo.Count = 9;
    foo.Name = "keep";
    foo.Child = Bar{8, "child"};
    foo.Maybe = std::vector<Bar>{Bar{5, "m"}};
    // Child is merged rather than replaced: Label is set and Id keeps 8. Maybe isn't mentioned, so
    // its vector stays, while an explicit null would clear it.
    ASSERT_TRUE(fromJsonOverwrite(R"({"Count": 4, "name": "ignored", "Child": {"Label": "z"}, "Extra": 1})", foo));
    EXPECT_EQ(foo.Count, 4);
    EXPECT_EQ(foo.Name, "keep");
    EXPECT_EQ(foo.Child.Id, 8);
    EXPECT_EQ(foo.Child.Label, "z");
    ASSERT_TRUE(foo.Maybe.has_value());
    EXPECT_EQ(idsOf(*foo.Maybe), std::vector<int>{5});
}

// A whole number written as 12.0 still counts as an integer. On stays true in its row because 1 is
// refused, which the warning shows and the value alone wouldn't.
TEST(JsonExact, DemandsTheFieldsJsonType) {
    runConversions(ReadMode::Exact, {
        {R"({"Count": 12.0})", [](const Foo& f) { return f.Count == 12; }, false},
        {R"({"Count": "12"})", [](const Foo& f) { return f.Count == 3; }, true},
        {R"({"On": 1})", [](const Foo& f) { return f.On; }, true},
        {R"({"Name": 5})", [](const Foo& f) { return f.Name == "x"; }, true},
        {R"({"Speed": "2"})", [](const Foo& f) { return f.Speed == 1.5f; }, true},
        {R"({"Type": "B"})", [](const Foo& f) { return f.Type == Kind::B; }, false},
        {R"({"Type": "b"})", [](const Foo& f) { return f.Type == Kind::A; }, true},
        {R"({"Maybe": null})", [](const Foo& f) { return !f.Maybe; }, false},
    });
}

// Four elements in the JSON give four in the result, so indices still match; the case-insensitive
// reader drops null and 5 and would give a shorter list.
TEST(JsonExact, UnreadableArrayElementsKeepTheirPlacesWithDefaults) {
    Foo foo;
    ASSERT_TRUE(fromJsonOverwrite(R"({"Items": [null, {"Id": 2}, 5, {"Id": "x"}]})", foo));
    EXPECT_EQ(idsOf(foo.Items), (std::vector<int>{-1, 2, -1, -1}));
}

// Null is listed for fields that can't take it, such as Count or Child, but not for Name or Maybe.
// The unknown key Extra isn't listed either. 4294967296 is 2^32, too big for a 32-bit integer, and
// 1e39 is past the largest float, about 3.4e38.
TEST(JsonReport, NamesEveryFieldThatKeptItsValueAndNothingElse) {
    struct Case {
        const char* json;
        std::vector<std::string> unread;
    };
    const Case cases[] = {
        {R"({"Count": 4, "Name": null, "Maybe": null, "Extra": 1})", {}},
        {R"({"Count": "7"})", {"Count: expects an integer, got string"}},
        {R"({"Count": null, "On": null, "Speed": null, "Type": null})",
         {"Count: null", "On: null", "Speed: null", "Type: null"}},
        {R"({"Count": 4294967296, "Speed": 1e39})",
         {"Count: expects an integer in range, got number", "Speed: expects a number in range, got number"}},
        {R"({"Child": null, "Items": null})", {"Child: null", "Items: null"}},
        {R"({"Items": [null, {"Id": true}], "Child": {"Id": []}})",
         {"Child.Id: expects an integer, got array", "Items[0]: null", "Items[1].Id: expects an integer, got boolean"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Foo foo;
        ReadReport report;
        ASSERT_TRUE(fromJsonOverwrite(c.json, foo, &report));
        // Order counts too: Child.Id is expected ahead of Items[0] although the last row's JSON
        // has Items first.
        EXPECT_EQ(report.unreadFields, c.unread);
        EXPECT_EQ(report.clean(), c.unread.empty());
    }
}

} // namespace
} // namespace engine::json::test
