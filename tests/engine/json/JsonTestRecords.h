#pragma once
// Records shared by the JSON reader and writer tests: every supported kind
// of field, with defaults that differ from zero so "kept" is observable.

#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::json::test {

enum class Kind { A = 0, B = 1, Far = 10 };
inline constexpr EnumName kKindNames[] = {{"A", 0}, {"B", 1}, {"Far", 10}};
inline std::span<const EnumName> enumNames(Kind) { return kKindNames; }

enum class Plain : std::uint8_t { X = 0, Y = 1 };

struct Bar {
    int Id = -1;
    std::string Label = "bar";
    template <class V>
    void visit(V& v) {
        v("Id", Id);
        v("Label", Label);
    }
};

struct Foo {
    int Count = 3;
    std::string Name = "x";
    bool On = true;
    float Speed = 1.5f;
    Kind Type = Kind::A;
    Plain Mode = Plain::X;
    std::int64_t Big = 7;
    double Ratio = 0.25;
    Bar Child;
    std::vector<Bar> Items;
    std::optional<std::vector<Bar>> Maybe;
    std::vector<std::string> Tags;
    template <class V>
    void visit(V& v) {
        v("Count", Count);
        v("Name", Name);
        v("On", On);
        v("Speed", Speed);
        v("Type", Type);
        v("Mode", Mode);
        v("Big", Big);
        v("Ratio", Ratio);
        v("Child", Child);
        v("Items", Items);
        v("Maybe", Maybe);
        v("Tags", Tags);
    }
};

} // namespace engine::json::test
