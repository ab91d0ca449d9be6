#pragma once
// Reading side of the JSON record helpers (see JsonRecord.h for the pattern).
// A Reader points at one node of a parsed document; records receive it in
// their visit() and pull their fields out of it. A value that is absent,
// null or of the wrong type leaves the field as it was (except that null
// empties strings and optionals, as a null reference would); wrong types log
// a Warning with the field's path, never an Error.

#include "engine/json/JsonEnumNames.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine::json {

enum class ReadMode {
    // Keys match without regard to ASCII case (exact spelling wins when both
    // exist); numbers, numeric strings and booleans convert into each other
    // where the meaning is unambiguous, as general-purpose readers do.
    CaseInsensitive,
    // Keys match exactly; values must have the field's JSON type
    // (an integral number such as 3.0 still fills an integer field).
    Exact,
};

// Fields whose value in the text could not be taken (wrong type, out of
// range, or null where the field has no empty value), as "<path>: <why>".
struct ReadReport {
    std::vector<std::string> unreadFields;
    bool clean() const { return unreadFields.empty(); }
};

class Reader {
public:
    Reader(const nlohmann::json& node, ReadMode mode, ReadReport* report = nullptr)
        : m_node(&node), m_mode(mode), m_report(report) {}

    ReadMode mode() const { return m_mode; }
    bool isNull() const;
    bool isObject() const;
    bool isArray() const;

    // The member with this key, if this node is an object that has it.
    std::optional<Reader> member(std::string_view key) const;
    // Array elements; size() is 0 for anything but an array.
    std::size_t size() const;
    Reader element(std::size_t index) const;

    // Each returns true when the value was taken; otherwise `value` is untouched.
    bool read(bool& value) const;
    bool read(int& value) const;
    bool read(std::int64_t& value) const;
    bool read(float& value) const;
    bool read(double& value) const;
    bool read(std::string& value) const;
    // Integer (or, with a table, member name) within [min, max].
    bool readEnum(std::int64_t& value, std::span<const EnumName> names, std::int64_t min,
                  std::int64_t max) const;

    // Logs "JSON: '<path>' expects <expected>, got <type>; ..." as a Warning.
    void warnType(std::string_view expected) const;
    // A null where the field has no empty value: reported, not logged.
    void noteNull() const;
    // Dotted path from the document root, e.g. "AdConfigs[0].ConfigData".
    std::string path() const;

    // The visitor entry point: records call v("Name", field) for each field.
    template <class T>
    void operator()(std::string_view key, T& field) const;

private:
    Reader(const nlohmann::json& node, const Reader* parent, std::string_view key, std::size_t index,
           ReadMode mode)
        : m_node(&node), m_parent(parent), m_key(key), m_index(index), m_mode(mode), m_report(parent->m_report) {}
    bool readInteger(std::int64_t& value, std::int64_t min, std::int64_t max) const;

    const nlohmann::json* m_node;
    // Parent chain is only walked to build paths for warnings.
    const Reader* m_parent = nullptr;
    std::string_view m_key;
    std::size_t m_index = std::numeric_limits<std::size_t>::max();
    ReadMode m_mode;
    ReadReport* m_report = nullptr;
};

// A record is any type with a member template `visit(V&)` listing its fields.
template <class T>
concept Record = requires(T& record, Reader& reader) { record.visit(reader); };

inline bool readValue(const Reader& r, bool& v) { return r.read(v); }
inline bool readValue(const Reader& r, int& v) { return r.read(v); }
inline bool readValue(const Reader& r, std::int64_t& v) { return r.read(v); }
inline bool readValue(const Reader& r, float& v) { return r.read(v); }
inline bool readValue(const Reader& r, double& v) { return r.read(v); }
inline bool readValue(const Reader& r, std::string& v) { return r.read(v); }

template <class E>
    requires std::is_enum_v<E>
bool readValue(const Reader& r, E& v) {
    using U = std::underlying_type_t<E>;
    constexpr std::int64_t lo = std::is_signed_v<U> ? std::int64_t(std::numeric_limits<U>::min()) : 0;
    constexpr std::int64_t hi = sizeof(U) < sizeof(std::int64_t) || std::is_signed_v<U>
                                    ? std::int64_t(std::numeric_limits<U>::max())
                                    : std::numeric_limits<std::int64_t>::max();
    std::span<const EnumName> names;
    if constexpr (NamedEnum<E>) names = enumNames(E{});
    std::int64_t raw = std::int64_t(v);
    if (!r.readEnum(raw, names, lo, hi)) return false;
    v = static_cast<E>(raw);
    return true;
}

// Nested records keep the values of fields the object does not mention.
template <Record T>
bool readValue(const Reader& r, T& v) {
    if (!r.isObject()) {
        if (r.isNull()) r.noteNull();
        else r.warnType("an object");
        return false;
    }
    Reader self = r;
    v.visit(self);
    return true;
}

// Arrays replace the whole vector. Elements that cannot be read are dropped
// by the general reader; the exact reader keeps their places with default
// values, since its files (saves, settings) index their lists by position.
template <class T>
bool readValue(const Reader& r, std::vector<T>& v) {
    if (!r.isArray()) {
        if (r.isNull()) r.noteNull();
        else r.warnType("an array");
        return false;
    }
    std::vector<T> out;
    out.reserve(r.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
        T item{};
        if (readValue(r.element(i), item) || r.mode() == ReadMode::Exact) out.push_back(std::move(item));
    }
    v = std::move(out);
    return true;
}

// Absent key: untouched. JSON null: becomes empty. Otherwise read into the
// current value (or a default one) and engaged on success.
template <class T>
bool readValue(const Reader& r, std::optional<T>& v) {
    if (r.isNull()) {
        v.reset();
        return true;
    }
    T item = v ? *v : T{};
    if (!readValue(r, item)) return false;
    v = std::move(item);
    return true;
}

template <class T>
void Reader::operator()(std::string_view key, T& field) const {
    if (std::optional<Reader> m = member(key)) readValue(*m, field);
}

} // namespace engine::json
