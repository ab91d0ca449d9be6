#pragma once
// A developer's look at the ad-network stand-ins' overlays over the running
// game: one ad of the chosen kind is loaded from a sample unit and shown as
// soon as it can be, straight through the SDK stand-in, with the profile's
// viewer off so it stays up for a screenshot or a player. The mediation
// facade drives these ads in the game; this path shows them without it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace sdk::admob {
class FullScreenAd;
class BannerView;
} // namespace sdk::admob

namespace spintops {

// "interstitial", "rewarded", "rewarded-skip", "app-open", "banner-top",
// "banner-bottom", "mrec-center" and the other rectangle anchors.
std::vector<std::string> adPreviewKinds();

// False (logged) for an unknown kind.
bool startAdPreview(const std::string& kind);

class AdPreview final : public engine::Component {
public:
    explicit AdPreview(std::string kind) : m_kind(std::move(kind)) {}
    void start() override;
    void update() override;

private:
    void loadAdMob();
    std::string m_kind;
    std::shared_ptr<sdk::admob::FullScreenAd> m_ad;
    std::shared_ptr<sdk::admob::BannerView> m_view;
    double m_shownAt = -1;
    bool m_skipped = false;
};

} // namespace spintops
