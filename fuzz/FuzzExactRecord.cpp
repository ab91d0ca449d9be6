// The engine's exact-field record reader, over records with every kind of
// field it supports: the sync record, the kit settings and a synthetic one.
// A record read from any text must write out and read back unchanged.

#include "FuzzSupport.h"

#include "engine/json/JsonRecord.h"
#include "shared/ProjectMeta.h"
#include "shell/settings/PFMSettings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Mode : std::uint8_t { Off = 0, On = 1 };
// The gap between 0 and 10 tells a value from its position in the name table: "Far" is entry 1 but
// has the value 10.
enum class Named { First = 0, Far = 10 };
inline constexpr engine::json::EnumName kNamedNames[] = {{"First", 0}, {"Far", 10}};
// The parameter is unnamed because its type alone selects this overload. Mode has no such table
// here, so the two enums cover both the named and the unnamed case.
inline std::span<const engine::json::EnumName> enumNames(Named) { return kNamedNames; }

struct Leaf {
    int Id = -1;
    std::string Label = "leaf";
    template <class V>
    void visit(V& v) {
        v("Id", Id);
        v("Label", Label);
    }
};

// One field for each shape the reader has to handle, including nested lists and optional ones.
// Only what visit passes on takes part, so a new field needs a line there as well.
struct Everything {
    bool Flag = true;
    int Count = 3;
    std::int64_t Big = 7;
    float Ratio = 0.5f;
    double Precise = 0.25;
    std::string Name = "x";
    Mode Switch = Mode::Off;
    Named Kind = Named::First;
    Leaf Child;
    std::vector<Leaf> Items;
    std::vector<std::string> Tags;
    std::optional<std::vector<Leaf>> Maybe;
    std::optional<std::string> Note;
    std::vector<std::vector<int>> Grid;
    template <class V>
    void visit(V& v) {
        v("Flag", Flag);
        v("Count", Count);
        v("Big", Big);
        v("Ratio", Ratio);
        v("Precise", Precise);
        v("Name", Name);
        v("Switch", Switch);
        v("Kind", Kind);
        v("Child", Child);
        v("Items", Items);
        v("Tags", Tags);
        v("Maybe", Maybe);
        v("Note", Note);
        v("Grid", Grid);
    }
};

// Compares the two written texts, not the records, so T needs no equality operator. The input
// itself is not compared, since its spacing may differ from the writer's without any value being
// lost.
template <class T>
void roundTrip(std::string_view text) {
    T record;
    if (!engine::json::fromJsonOverwrite(text, record)) return;
    const std::string written = engine::json::toJson(record);
    T again;
    fuzz::check(engine::json::fromJsonOverwrite(written, again), "written record reads");
    fuzz::check(engine::json::toJson(again) == written, "written record reads back unchanged");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

// No byte is set aside to choose a type: the same text goes to all three records, so a plain JSON
// file works as a seed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    roundTrip<Everything>(text);
    roundTrip<shared::ProjectMeta>(text);
    roundTrip<shell::PFMSettings>(text);
    return 0;
}
