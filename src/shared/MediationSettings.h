#pragma once
// The three mediation settings the game shell writes at launch (store
// platform, log switch, publisher label), and where it finds them. The
// mediation kit registers its settings here; with nothing registered (a game
// built without the kit) the shell's writes go nowhere. Main thread only.

#include "shared/Registered.h"
#include "shared/SharedEnums.h"

namespace shared {

class MediationSettings : public Registered<MediationSettings, kSharedKit> {
public:
    virtual ~MediationSettings() = default;

    // UDP stays UDP here: the mediation kit derives nothing for it.
    virtual void SetPlatform(Platforms platform) = 0;
    virtual void SetLogs(bool logs) = 0;
    virtual void SetBrand(Brands brand) = 0;

protected:
    MediationSettings() = default;
    MediationSettings(const MediationSettings&) = delete;
    MediationSettings& operator=(const MediationSettings&) = delete;
};

} // namespace shared
