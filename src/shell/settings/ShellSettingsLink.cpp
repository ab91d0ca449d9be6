/*
 * Forwards the two settings questions of the shared interface to PFMSettings, holding no settings
 * of its own, so each call reads the values as they are at that moment.
 */
#include "shell/settings/ShellSettingsLink.h"

#include "shared/ShellSettings.h"
#include "shell/settings/PFMSettings.h"

namespace shell {
namespace {

class PFMSettingsView final : public shared::ShellSettings {
public:
    bool IsAdvertisementsEnabled() const override { return PFMSettings::IsAdvertisementsEnabled(); }
    std::optional<shared::AdPlacements> GetPlacementByName(shared::PlacementNames placementName) const override {
        return PFMSettings::GetPlacementByName(placementName);
    }
};

} // namespace

void RegisterShellSettingsLink() {
    // Static, so the address handed over stays valid after this function returns.
    static const PFMSettingsView view;
    shared::ShellSettings::Register(&view);
}

} // namespace shell
