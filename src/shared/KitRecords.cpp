/*
 * Builds kit records from loose parts and turns the project record's placements into typed
 * settings rows.
 */
#include "shared/KitRecords.h"

#include <utility>

namespace shared {

ProjectInfo::ProjectInfo(std::string projectName, Brands brand, ProjectCategory category,
                         std::string bundleIdentifier)
    : ProjectName(std::move(projectName)),
      Brand(brand),
      Category(category),
      BundleIdentifier(std::move(bundleIdentifier)) {}

AdPlacements ToPlacementRow(const AdPlacement& record) {
    AdPlacements row;
    row.Use = record.IsEnabled;
    row.PlacementName = ParsePlacementName(record.PlacementName).value_or(PlacementNames::MainMenu);
    // The cast checks no range, so the row can hold a number that no Networks member has.
    row.PlacementNetwork = static_cast<Networks>(record.PlacementNetwork);
    return row;
}

std::vector<AdPlacements> ToPlacementRows(const std::vector<AdPlacement>& records) {
    std::vector<AdPlacements> rows;
    rows.reserve(records.size());
    // Disabled records get a row too, so row i always matches record i.
    for (const AdPlacement& r : records) rows.push_back(ToPlacementRow(r));
    return rows;
}

} // namespace shared
