/*
 * Converts the server's placement records into settings rows in one pass, collecting recognised
 * and unrecognised names in separate lists that are joined at the end. No record is dropped, so
 * the result has as many rows as the input, and an empty list gives an empty result.
 */
#include "shell/bootstrap/ServerPlacements.h"

#include <string>

#include "shared/SharedUtils.h"

namespace shell {
namespace {

using shared::SharedUtils;

// A cast to the enum would accept any number, so the value is looked up among the known members
// first.
bool isKnownNetwork(int value) {
    for (const auto& n : shared::kNetworkNames)
        if (n.value == value) return true;
    return false;
}

void warn(const std::string& text) {
    SharedUtils::Log(text, SharedUtils::MessageSource::PFM, SharedUtils::MessageTypes::Warning);
}

} // namespace

std::vector<shared::AdPlacements> PlacementRowsFromServer(const std::vector<shared::AdPlacement>& records) {
    std::vector<shared::AdPlacements> named;
    std::vector<shared::AdPlacements> unnamed;
    for (const shared::AdPlacement& record : records) {
        shared::AdPlacements row;
        row.Use = record.IsEnabled;
        row.PlacementNetwork = shared::Networks::AUTO;
        if (isKnownNetwork(record.PlacementNetwork)) {
            row.PlacementNetwork = static_cast<shared::Networks>(record.PlacementNetwork);
        } else {
            warn("Ad placement '" + record.PlacementName + "' names the unknown network " +
                 std::to_string(record.PlacementNetwork) + "; the network priority decides instead.");
        }
        if (auto name = shared::ParsePlacementName(record.PlacementName)) {
            row.PlacementName = *name;
            named.push_back(row);
        } else {
            warn("Ad placement name '" + record.PlacementName + "' is unknown; kept as MainMenu after the named rows.");
            row.PlacementName = shared::PlacementNames::MainMenu;
            unnamed.push_back(row);
        }
    }
    // Order within each group is kept: names "X?", "MainMenu", "Y?" give the real MainMenu row
    // first, then the rows for "X?" and "Y?".
    named.insert(named.end(), unnamed.begin(), unnamed.end());
    return named;
}

} // namespace shell
