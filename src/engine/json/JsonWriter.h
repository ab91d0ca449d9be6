#pragma once
// Writing side of the JSON record helpers (see JsonRecord.h for the pattern).
// A Writer points at one node of an ordered document being built; records
// receive it in their visit() and push their fields into it in order.

#include "engine/json/JsonReader.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine::json {

class Writer {
public:
    explicit Writer(nlohmann::ordered_json& node) : m_node(&node) {}

    // Children stay valid until the next member()/append() on the same parent,
    // which is how records are written: one field at a time, in order.
    Writer member(std::string_view key);
    Writer append();
    void beginObject();
    void beginArray();

    void writeNull();
    void write(bool value);
    void write(int value);
    void write(std::int64_t value);
    // Non-finite floats have no JSON form and are written as null.
    void write(float value);
    void write(double value);
    void write(std::string_view value);

    // The visitor entry point: records call v("Name", field) for each field.
    // An empty optional field is left out entirely.
    template <class T>
    void operator()(std::string_view key, const T& field);

private:
    nlohmann::ordered_json* m_node;
};

inline void writeValue(Writer w, bool v) { w.write(v); }
inline void writeValue(Writer w, int v) { w.write(v); }
inline void writeValue(Writer w, std::int64_t v) { w.write(v); }
inline void writeValue(Writer w, float v) { w.write(v); }
inline void writeValue(Writer w, double v) { w.write(v); }
inline void writeValue(Writer w, const std::string& v) { w.write(std::string_view(v)); }

template <class E>
    requires std::is_enum_v<E>
void writeValue(Writer w, E v) {
    w.write(std::int64_t(v));
}

// Writing never changes the record; visit() is shared with reading and so not const.
template <Record T>
void writeValue(Writer w, const T& v) {
    w.beginObject();
    const_cast<T&>(v).visit(w);
}

template <class T>
void writeValue(Writer w, const std::vector<T>& v) {
    w.beginArray();
    for (const auto& item : v) writeValue(w.append(), item);
}

template <class T>
void writeValue(Writer w, const std::optional<T>& v) {
    if (v) writeValue(w, *v);
    else w.writeNull();
}

namespace detail {
template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;
} // namespace detail

template <class T>
void Writer::operator()(std::string_view key, const T& field) {
    if constexpr (detail::isOptional<T>) {
        if (!field) return;
    }
    writeValue(member(key), field);
}

} // namespace engine::json
