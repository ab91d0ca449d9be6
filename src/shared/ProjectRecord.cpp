/*
 * Gives each service reply a typed entry point to the same case-insensitive reader; the target's
 * visit decides which keys are read, so a new field must be added there.
 */
#include "shared/ProjectRecord.h"

#include "engine/json/JsonRecord.h"

namespace shared {

bool ReadProject(std::string_view text, Project& out) { return engine::json::readCaseInsensitive(text, out); }

bool ReadAdConfigsData(std::string_view text, AdConfigsData& out) {
    return engine::json::readCaseInsensitive(text, out);
}

bool ReadErrorResponse(std::string_view text, ErrorResponse& out) {
    return engine::json::readCaseInsensitive(text, out);
}

bool ReadMessageResponse(std::string_view text, MessageResponse& out) {
    return engine::json::readCaseInsensitive(text, out);
}

} // namespace shared
