#pragma once
// AdMob banner views (banners and medium rectangles). A view shows itself as
// soon as it has loaded, unless hidden; show() and hide() toggle it. Every
// load completes exactly once: a destroy or a new load while one is in
// flight completes it as failed (code 0, cancelled). Hold views in a
// shared_ptr (create()), so completions can tell a view that is gone.

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/WeakRef.h"
#include "sdk/admob/AdMobTypes.h"
#include "sdk/sim/SimSystem.h"

namespace sdk::sim {
class BannerOverlay;
}

namespace sdk::admob {

class BannerView final : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string adUnit, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;
    static std::shared_ptr<BannerView> create(std::string adUnit, AdSize size, AdPosition position);

    void load(AdRequest request);
    void show();
    void hide();
    void destroy();
    std::string responseInfo() const { return m_responseInfo; }
    std::string adUnitId() const { return m_adUnit; }
    AdSize size() const { return m_size; }
    AdPosition position() const { return m_position; }
    bool isLoaded() const { return m_loaded; }
    bool isVisible() const;
    bool isDestroyed() const { return m_destroyed; }
    bool personalised() const { return m_personalised; }

    engine::Event<> loaded, impression, clicked, opened, closed;
    engine::Event<AdError> loadFailed;
    engine::Event<AdValue> paid;

    int listenerCount() const;

private:
    bool isMrec() const;
    std::string kindName() const;
    void cancelPending(const std::string& why);
    void completeLoad(bool filled, AdError error, bool testAd, bool personalised);
    void updateVisibility();
    void onClick();

    std::string m_adUnit;
    AdSize m_size;
    AdPosition m_position;
    std::string m_responseInfo;
    bool m_loaded = false;
    bool m_hidden = false;
    bool m_destroyed = false;
    bool m_impressionSent = false;
    bool m_personalised = true;
    sim::SimSystem::TaskId m_pending = 0;
    engine::WeakRef<sim::BannerOverlay> m_overlay;
};

} // namespace sdk::admob
