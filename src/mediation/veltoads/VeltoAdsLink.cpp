/*
 * Connects the cross-promotion network to the mediation facade in both directions. Calls from the
 * network go through a stateless host object that looks up the running facade on each call, so no
 * pointer to a facade is kept and one may come or go between calls. In the other direction, a
 * registered factory adds the network component to the facade's own object.
 */
#include "mediation/veltoads/VeltoAdsLink.h"

#include "engine/core/SceneObject.h"
#include "mediation/core/Adwick.h"
#include "mediation/veltoads/AW_VeltoAds.h"
#include "mediation/veltoads/AW_VeltoAdsHost.h"

namespace mediation {
namespace {

// Forwards to whichever facade is running; without one the calls are dropped.
class AdwickHost final : public AW_VeltoAdsHost {
public:
    const std::optional<std::vector<shared::CampaignData>>& CampaignsData() const override {
        // The function returns a reference, so the empty result needs static storage; a local
        // would dangle.
        static const std::optional<std::vector<shared::CampaignData>> none;
        const Adwick* facade = Adwick::Instance();
        return facade ? facade->CampaignsData() : none;
    }
    void SpotlightAdLoaded() override {
        if (Adwick* f = Adwick::Instance()) f->SpotlightAdLoaded();
    }
    void SpotlightAdShown() override {
        if (Adwick* f = Adwick::Instance()) f->SpotlightAdShown();
    }
    void SpotlightAdHidden() override {
        if (Adwick* f = Adwick::Instance()) f->SpotlightAdHidden();
    }
    void VeltoAdDisplayed(const std::string& appName) override {
        if (Adwick* f = Adwick::Instance()) f->VeltoAdDisplayed(appName);
    }
    void VeltoAdClicked(const std::string& appName) override {
        if (Adwick* f = Adwick::Instance()) f->VeltoAdClicked(appName);
    }
    bool IsSpotlightAdAvailable() override {
        Adwick* f = Adwick::Instance();
        // Without a facade the answer is false, so callers see no ad to show.
        return f && f->IsSpotlightAdAvailable();
    }
    void ShowSpotlightAd() override {
        if (Adwick* f = Adwick::Instance()) f->ShowSpotlightAd();
    }
};

} // namespace

void RegisterVeltoAds() {
    // Register receives the address of this object, so it is static and stays valid after the
    // function returns.
    static AdwickHost host;
    AW_VeltoAdsHost::Register(&host);
    CrossPromoNetwork::RegisterFactory(
        [](engine::SceneObject& facadeObject) -> CrossPromoNetwork* { return facadeObject.addComponent<AW_VeltoAds>(); });
}

} // namespace mediation
