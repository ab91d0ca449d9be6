#pragma once
// What the facade needs of the cross-promotion network (AW_VeltoAds): started
// once with the project record's campaigns, asked for its spotlight ad, and
// reporting back through Adwick::SpotlightAdLoaded / Shown / Hidden. The
// network is a component on the facade's object; its maker registers a
// factory here. Without one the facade logs and goes on without
// cross-promotion. Main thread only.

#include <functional>
#include <optional>
#include <vector>

#include "shared/ProjectRecord.h"

namespace engine {
class SceneObject;
}

namespace mediation {

class CrossPromoNetwork {
public:
    virtual ~CrossPromoNetwork() = default;

    virtual void Initialize(const std::optional<std::vector<shared::CampaignData>>& campaigns) = 0;
    // The network's IsSpotlightAdAvailable property: a spotlight is prepared.
    virtual bool IsSpotlightAdAvailable() const = 0;
    // The spotlight is on screen.
    virtual bool IsSpotlightAdActive() const = 0;
    virtual void RequestSpotlightAd() = 0;
    virtual void ShowSpotlightAd() = 0;
    virtual void HideSpotlightAd() = 0;

    // Adds the network's component to `facadeObject` and returns it; null
    // when it cannot be made.
    using Factory = std::function<CrossPromoNetwork*(engine::SceneObject& facadeObject)>;
    static void RegisterFactory(Factory factory);
    // Null while no cross-promotion network is built in.
    static const Factory& GetFactory();
};

} // namespace mediation
