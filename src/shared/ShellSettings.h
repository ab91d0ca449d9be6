#pragma once
// What the mediation kit asks of the game shell's settings: the advertisement
// switch and the placement rows. The shell registers its settings here; with
// nothing registered (the kit used without the shell) advertisements count
// as switched on and no placement has a row. Main thread only.

#include "shared/KitRecords.h"
#include "shared/SharedEnums.h"

#include <optional>

namespace shared {

class ShellSettings {
public:
    virtual ~ShellSettings() = default;

    // The shipped switch, or the project record's override of it.
    virtual bool IsAdvertisementsEnabled() const = 0;
    // The first row of that name; none when the placement is not configured.
    virtual std::optional<AdPlacements> GetPlacementByName(PlacementNames placementName) const = 0;

    // Null while no shell is present.
    static const ShellSettings* Instance();
    // Not owned; the registered object must unregister before it goes away.
    static void Register(const ShellSettings* settings);
    static void Unregister(const ShellSettings* settings);

protected:
    ShellSettings() = default;
    ShellSettings(const ShellSettings&) = delete;
    ShellSettings& operator=(const ShellSettings&) = delete;
};

} // namespace shared
