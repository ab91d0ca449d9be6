/*
 * Builds an ordered JSON tree in place: each write replaces the node its Writer points at, while
 * member() and append() hand out a Writer on a child slot, first turning a node of another kind
 * into an empty object or array.
 */
#include "engine/json/JsonWriter.h"

#include "engine/json/JsonFloat.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine::json {

Writer Writer::member(std::string_view key) {
    if (!m_node->is_object()) *m_node = nlohmann::ordered_json::object();
    // A repeated key gets its existing slot back, so it keeps its place in the order and loses its
    // old value.
    nlohmann::ordered_json& slot = (*m_node)[std::string(key)];
    slot = nullptr;
    return Writer(slot);
}

Writer Writer::append() {
    if (!m_node->is_array()) *m_node = nlohmann::ordered_json::array();
    m_node->push_back(nullptr);
    return Writer(m_node->back());
}

void Writer::beginObject() { *m_node = nlohmann::ordered_json::object(); }
void Writer::beginArray() { *m_node = nlohmann::ordered_json::array(); }
void Writer::writeNull() { *m_node = nullptr; }
void Writer::write(bool value) { *m_node = value; }
void Writer::write(int value) { *m_node = value; }
void Writer::write(std::int64_t value) { *m_node = value; }

void Writer::write(float value) {
    if (std::isfinite(value)) *m_node = roundTripDouble(value);
    else *m_node = nullptr;
}

void Writer::write(double value) {
    if (std::isfinite(value)) *m_node = value;
    else *m_node = nullptr;
}

void Writer::write(std::string_view value) { *m_node = std::string(value); }

} // namespace engine::json
