#pragma once
// What the mediation kit asks of the game shell's settings: the advertisement
// switch and the placement rows. The shell registers its settings here; with
// nothing registered (the kit used without the shell) advertisements count
// as switched on and no placement has a row. Main thread only.

#include "shared/Registered.h"
#include "shared/KitRecords.h"
#include "shared/SharedEnums.h"

#include <optional>

namespace shared {

class ShellSettings : public Registered<const ShellSettings, kSharedKit> {
public:
    virtual ~ShellSettings() = default;

    // The shipped switch, or the project record's override of it.
    virtual bool IsAdvertisementsEnabled() const = 0;
    // The first row of that name; none when the placement is not configured.
    virtual std::optional<AdPlacements> GetPlacementByName(PlacementNames placementName) const = 0;

protected:
    ShellSettings() = default;
    ShellSettings(const ShellSettings&) = delete;
    ShellSettings& operator=(const ShellSettings&) = delete;
};

} // namespace shared
