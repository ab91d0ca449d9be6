/*
 * Both document types go through one template, which parses with a depth check and turns
 * exceptions into a false result with a message. Printing is a single dump call per type.
 */
#include "engine/json/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace engine::json {
namespace {

struct TooDeep : std::runtime_error {
    TooDeep() : std::runtime_error("it nests deeper than " + std::to_string(kMaxDepth) + " levels") {}
};

template <class Json>
bool parseLimited(std::string_view text, Json& out, std::string& error) {
    // `depth` counts the containers around the one that starts; the
    // callback stops the parse before the document grows any deeper.
    auto limit = [](int depth, nlohmann::detail::parse_event_t event, Json&) {
        // The outermost container starts at depth 0, so the 48th level starts at depth 47 and
        // passes, while the 49th starts at 48 and throws.
        if ((event == nlohmann::detail::parse_event_t::object_start ||
             event == nlohmann::detail::parse_event_t::array_start) &&
            depth >= kMaxDepth) {
            throw TooDeep();
        }
        return true;
    };
    try {
        out = Json::parse(text.begin(), text.end(), limit);
        return true;
    } catch (const TooDeep& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = e.what();
        // Without that marker find() gives npos, and min() keeps the whole message.
        error.resize(std::min(error.size(), error.find("; last read")));
    }
    // The parse threw before the assignment, so `out` still holds the caller's old value; it
    // becomes null.
    out = Json();
    return false;
}

} // namespace

bool parseDocument(std::string_view text, nlohmann::json& out, std::string& error) {
    return parseLimited(text, out, error);
}

bool parseDocument(std::string_view text, nlohmann::ordered_json& out, std::string& error) {
    return parseLimited(text, out, error);
}

std::string printDocument(const nlohmann::json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string printDocument(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace engine::json
