/*
 * Converts single nodes of a parsed JSON document into typed values, with the read mode deciding
 * which conversions are allowed. member() and element() make child readers that point back at
 * their parent, and path() climbs those links to name a field when a read fails. Failures go to
 * the log, the report or both, and the report pointer is handed down from parent to child. Readers
 * own nothing, so the document, the parent reader and the key text must outlive them.
 */
#include "engine/json/JsonReader.h"

#include "engine/json/JsonFloat.h"
#include "engine/json/JsonText.h"
#include "engine/platform/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine::json {
namespace {

// Only A to Z are folded. Other bytes, including those of UTF-8 letters, must match exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The whole text must be the number, as in "12" but not "12abc" or " 12".
template <class N>
bool parseWhole(std::string_view text, N& out) {
    // Parsed into a local because from_chars stores 12 for "12abc" before the leftover text is
    // noticed; out must stay as it was.
    N value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    out = value;
    return true;
}

// The two failures differ only in the warning that readInteger() gives.
enum class IntResult { Ok, WrongType, OutOfRange };

IntResult integerOf(const nlohmann::json& j, bool lenient, std::int64_t& out) {
    // Must come before the is_number_integer() test, which is also true for unsigned numbers. Past
    // 2^63 - 1 the signed conversion there would wrap to a negative value.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return IntResult::OutOfRange;
        out = std::int64_t(u);
        return IntResult::Ok;
    }
    if (j.is_number_integer()) {
        out = j.get<std::int64_t>();
        return IntResult::Ok;
    }
    double d = 0;
    if (j.is_number_float()) {
        d = j.get<double>();
    } else if (lenient && j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // Tried as an integer first to keep all digits: "9007199254740993" would lose its last one
        // as a double. The second attempt takes forms such as "3.0" or "1e3".
        if (parseWhole(s, out)) return IntResult::Ok;
        if (!parseWhole(s, d)) return IntResult::WrongType;
    } else {
        return IntResult::WrongType;
    }
    // 3.0 passes and 3.5 does not. Infinity equals its own trunc, so it needs the separate test.
    if (!std::isfinite(d) || std::trunc(d) != d) return IntResult::WrongType;
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return IntResult::OutOfRange;
    out = std::int64_t(d);
    return IntResult::Ok;
}

} // namespace

bool Reader::isNull() const { return m_node->is_null(); }
bool Reader::isObject() const { return m_node->is_object(); }
bool Reader::isArray() const { return m_node->is_array(); }

std::optional<Reader> Reader::member(std::string_view key) const {
    if (!m_node->is_object()) return std::nullopt;
    auto exact = m_node->find(key);
    constexpr std::size_t noIndex = std::numeric_limits<std::size_t>::max();
    // The child keeps a view of the requested key, so paths show the field's name even when the
    // document spells it in another case.
    if (exact != m_node->end()) return Reader(*exact, this, key, noIndex, m_mode);
    if (m_mode == ReadMode::CaseInsensitive) {
        // Objects iterate in sorted key order, capitals first. If "Count" is asked for and only
        // "COUNT" and "count" exist, "COUNT" is taken.
        for (auto it = m_node->begin(); it != m_node->end(); ++it) {
            if (equalsIgnoreCase(it.key(), key)) return Reader(*it, this, key, noIndex, m_mode);
        }
    }
    return std::nullopt;
}

std::size_t Reader::size() const { return m_node->is_array() ? m_node->size() : 0; }

Reader Reader::element(std::size_t index) const {
    // The index must be below size(), as the library does not check it on a const array.
    return Reader((*m_node)[index], this, {}, index, m_mode);
}

bool Reader::read(bool& value) const {
    const nlohmann::json& j = *m_node;
    if (j.is_boolean()) {
        value = j.get<bool>();
        return true;
    }
    if (j.is_null()) {
        noteNull();
        return false;
    }
    if (m_mode == ReadMode::CaseInsensitive) {
        // Any nonzero integer is true. A number written as 1.0 is stored as a float and gets the
        // warning instead.
        if (j.is_number_integer()) {
            value = j.get<std::int64_t>() != 0;
            return true;
        }
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            if (equalsIgnoreCase(s, "true") || equalsIgnoreCase(s, "false")) {
                value = equalsIgnoreCase(s, "true");
                return true;
            }
        }
    }
    warnType("a boolean");
    return false;
}

// The caller passes the limits of its own type, which is what makes its later narrowing cast
// lossless. Value is assigned only after both range checks.
bool Reader::readInteger(std::int64_t& value, std::int64_t min, std::int64_t max) const {
    if (m_node->is_null()) {
        noteNull();
        return false;
    }
    std::int64_t v = 0;
    switch (integerOf(*m_node, m_mode == ReadMode::CaseInsensitive, v)) {
    case IntResult::WrongType: warnType("an integer"); return false;
    case IntResult::OutOfRange: warnType("an integer in range"); return false;
    case IntResult::Ok: break;
    }
    if (v < min || v > max) {
        warnType("an integer in range");
        return false;
    }
    value = v;
    return true;
}

bool Reader::read(int& value) const {
    std::int64_t v = 0;
    if (!readInteger(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) return false;
    value = int(v);
    return true;
}

bool Reader::read(std::int64_t& value) const {
    return readInteger(value, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

bool Reader::read(double& value) const {
    const nlohmann::json& j = *m_node;
    if (j.is_number()) {
        // Integers are accepted too; beyond 2^53 they round to the nearest double.
        value = j.get<double>();
        return true;
    }
    if (j.is_null()) {
        noteNull();
        return false;
    }
    if (m_mode == ReadMode::CaseInsensitive && j.is_string() && parseWhole(j.get_ref<const std::string&>(), value)) {
        return true;
    }
    warnType("a number");
    return false;
}

bool Reader::read(float& value) const {
    double d = 0;
    // The double overload has already reported its own failure, so only the range is reported
    // here. 1e39 fits a double but not a float.
    if (!read(d)) return false;
    if (!toFloat(d, value)) {
        warnType("a number in range");
        return false;
    }
    return true;
}

bool Reader::read(std::string& value) const {
    const nlohmann::json& j = *m_node;
    if (j.is_string()) {
        value = j.get_ref<const std::string&>();
        return true;
    }
    // A null text is an absent text.
    if (j.is_null()) {
        value.clear();
        return true;
    }
    if (m_mode == ReadMode::CaseInsensitive && (j.is_number() || j.is_boolean())) {
        // Gives the JSON spelling, so 5 becomes "5" and true becomes "true".
        value = printDocument(j);
        return true;
    }
    warnType("a string");
    return false;
}

bool Reader::readEnum(std::int64_t& value, std::span<const EnumName> names, std::int64_t min,
                      std::int64_t max) const {
    const nlohmann::json& j = *m_node;
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        for (const EnumName& n : names) {
            bool same = m_mode == ReadMode::CaseInsensitive ? equalsIgnoreCase(n.name, s) : n.name == s;
            // A name whose value does not fit the enumeration's type is passed over and the search
            // goes on.
            if (same && n.value >= min && n.value <= max) {
                value = n.value;
                return true;
            }
        }
        // In the lenient mode an unmatched string goes on to readInteger(), so "10" still reads as
        // 10 and an unknown name is reported there.
        if (m_mode == ReadMode::Exact) {
            warnType(names.empty() ? "an integer" : "an integer or member name");
            return false;
        }
    }
    // Numbers are checked against the range only, not the table: with names for 0, 1 and 10, a 7
    // is still accepted.
    return readInteger(value, min, max);
}

std::string Reader::path() const {
    std::vector<const Reader*> chain;
    // Collected from the leaf upwards, then printed in reverse. The root has no parent and adds no
    // part of its own.
    for (const Reader* r = this; r && r->m_parent; r = r->m_parent) chain.push_back(r);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Reader* r = *it;
        if (!r->m_key.empty()) {
            if (!out.empty()) out += '.';
            out += r->m_key;
        } else {
            out += '[' + std::to_string(r->m_index) + ']';
        }
    }
    return out.empty() ? "(root)" : out;
}

void Reader::warnType(std::string_view expected) const {
    // The value itself stays out of the log: it may be a key or a signature.
    const std::string why = "expects " + std::string(expected) + ", got " + m_node->type_name();
    Log::warning("JSON: '" + path() + "' " + why + "; keeping the previous value");
    if (m_report) m_report->unreadFields.push_back(path() + ": " + why);
}

void Reader::noteNull() const {
    if (m_report) m_report->unreadFields.push_back(path() + ": null");
}

} // namespace engine::json
