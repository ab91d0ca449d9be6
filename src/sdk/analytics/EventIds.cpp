/*
 * Checks event ids by character and length, cutting an id at each ':' and putting the pieces
 * through the one-part check.
 */
#include "sdk/analytics/EventIds.h"

namespace sdk::analytics {

bool IsValidIdPart(std::string_view part) {
    if (part.empty() || part.size() > 64) return false;
    for (unsigned char c : part) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                        c == '-' || c == '_' || c == '.' || c == '(' || c == ')' || c == '!' || c == '?';
        if (!ok) return false;
    }
    return true;
}

bool IsValidEventId(std::string_view id, int maxParts) {
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = id.find(':', start);
        // An empty piece fails here, so "a::b", a trailing ':' and an empty id are all refused.
        // The number of parts is compared after the last one.
        if (!IsValidIdPart(id.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)))
            return false;
        ++parts;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts <= maxParts;
}

} // namespace sdk::analytics
