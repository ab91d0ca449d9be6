#pragma once
// What the collector protocol allows in event ids: parts of letters, digits,
// space and -_.()!? (1 to 64 characters), joined by ':'. One rule for the
// client that sends them and the collector that checks them.

#include <string_view>

namespace sdk::analytics {

// One part of an id (a progression level, a currency, an item type or id).
bool IsValidIdPart(std::string_view part);
// An id of 1 to `maxParts` valid parts (a design event id: up to 5).
bool IsValidEventId(std::string_view id, int maxParts = 5);

} // namespace sdk::analytics
