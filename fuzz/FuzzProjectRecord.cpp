// The project service's reply: the case-insensitive record reader, and what
// the kits derive from it (placement rows, network priority texts).

#include "FuzzSupport.h"

#include "shared/KitRecords.h"
#include "shared/NetworkPriority.h"
#include "shared/ProjectRecord.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

// Results are mostly dropped, because apart from the row count the target only looks for crashes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view has no terminating zero, so the readers must keep to its length.
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    shared::Project project;
    if (shared::ReadProject(text, project)) {
        if (project.AdPlacements) {
            const auto rows = shared::ToPlacementRows(*project.AdPlacements);
            fuzz::check(rows.size() == project.AdPlacements->size(), "one row per placement");
        }
        if (project.AdConfigs) {
            for (const shared::AdConfig& config : *project.AdConfigs) {
                if (config.ConfigData) shared::ParseNetworkPriority(config.ConfigData->NetworkPriority);
            }
        }
    }
    // The raw text goes in directly too; otherwise the priority parser would be reached only
    // through a reply that reads as a project and holds a config with data.
    shared::ParseNetworkPriority(text);
    shared::ParsePlacementName(text);

    shared::AdConfigsData configs;
    shared::ReadAdConfigsData(text, configs);
    shared::ErrorResponse error;
    shared::ReadErrorResponse(text, error);
    return 0;
}
