#pragma once
// What the network adapters need of the mediation facade: the app's
// foreground and background, the paid and impression records, and the
// consent state. The facade implements it and registers itself; with nothing
// registered (tests of an adapter alone, or before the facade starts) the
// adapters go on without it. Main thread only.

#include <string>

#include "shared/Registered.h"

#include "sdk/admob/AdMobTypes.h"
#include "sdk/ironsource/IronSourceTypes.h"

namespace mediation {

class AW_NetworkHost : public shared::Registered<AW_NetworkHost, shared::kMediationKit> {
public:
    virtual ~AW_NetworkHost() = default;

    // AdMob's application-state notification.
    virtual void OnAppStateChange(sdk::admob::AppState state) = 0;
    // A paid event of an AdMob ad of any format.
    virtual void GoogleMobileAdsImpressionDataEvent(const sdk::admob::AdValue& adValue, const std::string& responseInfo,
                                                    const std::string& adType, const std::string& adUnitId) = 0;
    // IronSource's impression data, as the SDK delivered it.
    virtual void IronsourceImpressionDataEvent(const sdk::ironsource::ImpressionData& impressionData) = 0;
    // The consent recorded for this player (the facade's ConsentState).
    virtual bool GetConsentState() const = 0;

protected:
    AW_NetworkHost() = default;
    AW_NetworkHost(const AW_NetworkHost&) = delete;
    AW_NetworkHost& operator=(const AW_NetworkHost&) = delete;
};

} // namespace mediation
