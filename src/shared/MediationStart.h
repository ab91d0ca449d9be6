#pragma once
// How the game shell's bootstrap starts the ad mediation kit with the project
// record's ad configurations and campaigns, and where it finds the kit. The
// kit stores the lists on every call and starts only on the first, so the
// bootstrap may call it again after a later fetch succeeds. With nothing
// registered (a game built without the kit) there is nobody to start.
// Main thread only.

#include "shared/Registered.h"
#include <optional>
#include <vector>

#include "shared/ProjectRecord.h"

namespace shared {

class MediationStart : public Registered<MediationStart, kSharedKit> {
public:
    virtual ~MediationStart() = default;

    virtual void Initialize(const std::optional<std::vector<AdConfig>>& adConfigs,
                            const std::optional<std::vector<CampaignData>>& campaigns) = 0;

protected:
    MediationStart() = default;
    MediationStart(const MediationStart&) = delete;
    MediationStart& operator=(const MediationStart&) = delete;
};

} // namespace shared
