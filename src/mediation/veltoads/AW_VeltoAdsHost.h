#pragma once
// What the cross-promotion network needs of the mediation facade: the
// campaign list it keeps, and the spotlight notifications it turns into its
// own events and analytics. The facade implements it and registers itself;
// with nothing registered (tests of the network alone) the network goes on
// without it. Main thread only.

#include "shared/Registered.h"
#include <optional>
#include <string>
#include <vector>

#include "shared/ProjectRecord.h"

namespace mediation {

class AW_VeltoAdsHost : public shared::Registered<AW_VeltoAdsHost, shared::kMediationKit> {
public:
    virtual ~AW_VeltoAdsHost() = default;

    // The campaigns of the project record, once the facade has them.
    virtual const std::optional<std::vector<shared::CampaignData>>& CampaignsData() const = 0;
    virtual void SpotlightAdLoaded() = 0;
    virtual void SpotlightAdShown() = 0;
    virtual void SpotlightAdHidden() = 0;
    virtual void VeltoAdDisplayed(const std::string& appName) = 0;
    virtual void VeltoAdClicked(const std::string& appName) = 0;
    // A spotlight is prepared; when none is, this starts a preparation.
    virtual bool IsSpotlightAdAvailable() = 0;
    virtual void ShowSpotlightAd() = 0;

protected:
    AW_VeltoAdsHost() = default;
    AW_VeltoAdsHost(const AW_VeltoAdsHost&) = delete;
    AW_VeltoAdsHost& operator=(const AW_VeltoAdsHost&) = delete;
};

} // namespace mediation
