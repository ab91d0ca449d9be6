#pragma once
// Builds VeltoAds into the mediation facade: the facade creates AW_VeltoAds
// on its own object through the cross-promotion factory, and the network
// reaches the running facade through AW_VeltoAdsHost. Call once at start-up.

namespace mediation {

void RegisterVeltoAds();

} // namespace mediation
