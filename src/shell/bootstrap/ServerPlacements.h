#pragma once
// The kit settings' placement rows built from the project record's list.

#include <vector>

#include "shared/KitRecords.h"
#include "shared/ProjectRecord.h"

namespace shell {

// One row per server placement: Use from IsEnabled, the name by exact member
// name (or member number), the network number as a Networks value. Two
// server faults are contained, each with a warning: a name that is no member
// becomes a MainMenu row placed after every named row, so it never shadows a
// real MainMenu row; a network number that is no member is ignored, leaving
// the row to the network priority (AUTO).
std::vector<shared::AdPlacements> PlacementRowsFromServer(const std::vector<shared::AdPlacement>& records);

} // namespace shell
