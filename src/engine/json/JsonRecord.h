#pragma once
// JSON <-> typed records. A record lists its fields once, in a member
// template shared by reading and writing:
//
//   enum class Kind { A, B };
//   struct Bar { int Id = 0; template <class V> void visit(V& v) { v("Id", Id); } };
//   struct Foo {
//       int Count = 3;
//       std::string Name = "x";
//       Kind Type = Kind::A;                        // written as a number
//       Bar Child;                                  // nested record
//       std::vector<Bar> Items;                     // replaced as a whole
//       std::optional<std::vector<Bar>> Maybe;      // absent until the JSON has it
//       template <class V> void visit(V& v) {
//           v("Count", Count); v("Name", Name); v("Type", Type);
//           v("Child", Child); v("Items", Items); v("Maybe", Maybe);
//       }
//   };
//
//   Foo foo;
//   engine::json::readCaseInsensitive(R"({"count": 5, "NAME": "y"})", foo);
//   std::string text = engine::json::toJson(foo, /*pretty=*/true);
//   engine::json::fromJsonOverwrite(text, foo);
//
// Field types: bool, int, std::int64_t, float, double, std::string,
// enumerations (see JsonEnumNames.h for names), records, std::vector and
// std::optional of any of these. visit() must not change the record: it is
// also called on records being written.
//
// Failures are reported, not thrown: text that is not a JSON object returns
// false with a Warning and leaves the record as it was; a field of the wrong
// type keeps its value and logs a Warning naming the field.

#include "engine/json/JsonReader.h"
#include "engine/json/JsonWriter.h"

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <string>
#include <string_view>

namespace engine::json {
namespace detail {

using ReadFill = void (*)(Reader&, void*);
using WriteFill = void (*)(Writer&, const void*);

bool readText(std::string_view text, ReadMode mode, ReadFill fill, void* record, ReadReport* report);
bool readNode(const nlohmann::json& node, ReadMode mode, ReadFill fill, void* record, ReadReport* report);
std::string writeText(WriteFill fill, const void* record, bool pretty);

template <class T>
void fillRecord(Reader& reader, void* record) {
    static_cast<T*>(record)->visit(reader);
}

template <class T>
void emitRecord(Writer& writer, const void* record) {
    const_cast<T*>(static_cast<const T*>(record))->visit(writer);
}

// Any JSON value type of the library. Such values convert implicitly to
// std::string_view (throwing unless they hold a string), so the text
// overloads must not see them.
template <class J>
concept JsonValue = requires {
    typename J::object_t;
    typename J::array_t;
    typename J::number_float_t;
};

} // namespace detail

// General reader: keys without regard to case, unknown keys ignored, missing
// keys keep the record's values, lenient number/string/bool conversions.
template <Record T>
bool readCaseInsensitive(std::string_view text, T& record, ReadReport* report = nullptr) {
    return detail::readText(text, ReadMode::CaseInsensitive, &detail::fillRecord<T>, &record, report);
}

// Exact-name reader: only keys spelled as the field names are read; fields
// whose key is absent are left untouched.
template <Record T>
bool fromJsonOverwrite(std::string_view text, T& record, ReadReport* report = nullptr) {
    return detail::readText(text, ReadMode::Exact, &detail::fillRecord<T>, &record, report);
}

// Both readers also take an already parsed nlohmann::json document. (They are
// templates so that a string literal never converts to a JSON value; other
// JSON value types such as ordered_json are rejected at compile time.)
template <detail::JsonValue J, Record T>
bool readCaseInsensitive(const J& node, T& record, ReadReport* report = nullptr) {
    static_assert(std::same_as<J, nlohmann::json>, "pass an nlohmann::json document");
    return detail::readNode(node, ReadMode::CaseInsensitive, &detail::fillRecord<T>, &record, report);
}

template <detail::JsonValue J, Record T>
bool fromJsonOverwrite(const J& node, T& record, ReadReport* report = nullptr) {
    static_assert(std::same_as<J, nlohmann::json>, "pass an nlohmann::json document");
    return detail::readNode(node, ReadMode::Exact, &detail::fillRecord<T>, &record, report);
}

// Every field in declared order under its exact name (empty optionals are
// left out): compact, or indented by 4 spaces when `pretty`. Strings are
// written as UTF-8; invalid UTF-8 bytes become U+FFFD.
template <Record T>
std::string toJson(const T& record, bool pretty = false) {
    return detail::writeText(&detail::emitRecord<T>, &record, pretty);
}

} // namespace engine::json
