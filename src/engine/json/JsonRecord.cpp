/*
 * Runs a record's fill function over JSON being read or written, and turns exceptions into a log
 * line and a failure result. Records come as untyped pointers paired with a function that knows
 * their type, so this code need not be a template.
 */
#include "engine/json/JsonRecord.h"

#include "engine/json/JsonText.h"
#include "engine/platform/Log.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace engine::json::detail {

bool readNode(const nlohmann::json& node, ReadMode mode, ReadFill fill, void* record, ReadReport* report) {
    if (!node.is_object()) {
        Log::warning(std::string("JSON: expected an object at the top level, got ") + node.type_name());
        return false;
    }
    try {
        Reader reader(node, mode, report);
        fill(reader, record);
        // Reports that the visit finished; single fields may still have been refused.
        return true;
    } catch (const std::exception& e) {
        Log::error(std::string("JSON: reading a record failed: ") + e.what());
        // Fields filled before the exception keep their new values.
        return false;
    }
}

bool readText(std::string_view text, ReadMode mode, ReadFill fill, void* record, ReadReport* report) {
    nlohmann::json node;
    if (std::string error; !parseDocument(text, node, error)) {
        Log::warning("JSON: cannot parse text: " + error);
        return false;
    }
    return readNode(node, mode, fill, record, report);
}

std::string writeText(WriteFill fill, const void* record, bool pretty) {
    try {
        // The ordered type keeps fields in visit order; plain json would sort them by key.
        nlohmann::ordered_json root = nlohmann::ordered_json::object();
        Writer writer(root);
        fill(writer, record);
        return printDocument(root, pretty ? 4 : -1);
    } catch (const std::exception& e) {
        Log::error(std::string("JSON: writing a record failed: ") + e.what());
        // Distinct from success, which yields at least "{}".
        return {};
    }
}

} // namespace engine::json::detail
