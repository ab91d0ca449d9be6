/*
 * Takes a banner from load request to on-screen overlay and ad events. load() plans and schedules
 * a result, completeLoad() turns it into loaded or loadFailed, and updateVisibility() applies the
 * loaded, hidden and destroyed flags to the overlay and reports the first impression. Events go
 * out through AdMobSim::raise with a weak reference, so a view that is gone by delivery time
 * invokes no listeners.
 */
#include "sdk/admob/BannerView.h"

#include "engine/platform/AppInfo.h"
#include "sdk/admob/AdMobSim.h"
#include "sdk/sim/ConsentSignals.h"
#include "sdk/sim/overlay/BannerOverlay.h"

namespace sdk::admob {
namespace {

sim::BannerAnchor anchorOf(AdPosition p) {
    switch (p) {
    case AdPosition::Top: return sim::BannerAnchor::Top;
    case AdPosition::Bottom: return sim::BannerAnchor::Bottom;
    case AdPosition::TopLeft: return sim::BannerAnchor::TopLeft;
    case AdPosition::TopRight: return sim::BannerAnchor::TopRight;
    case AdPosition::BottomLeft: return sim::BannerAnchor::BottomLeft;
    case AdPosition::BottomRight: return sim::BannerAnchor::BottomRight;
    case AdPosition::Center: return sim::BannerAnchor::Center;
    }
    return sim::BannerAnchor::Bottom;
}

// The table follows the declaration order of AdPosition. A new position needs an entry here, a
// higher bound below and a case in anchorOf().
const char* positionName(AdPosition p) {
    static const char* names[] = {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
    const int i = int(p);
    return i >= 0 && i < 7 ? names[i] : "?";
}

} // namespace

BannerView::BannerView(std::string adUnit, AdSize size, AdPosition position)
    : m_adUnit(std::move(adUnit)), m_size(size), m_position(position) {
    AdMobSim::get().record(std::string(isMrec() ? "mrec" : "banner") + ".create",
                           m_adUnit + ", " + std::to_string(size.width) + "x" + std::to_string(size.height) + ", " +
                               positionName(position));
}

// m_overlay is only a weak reference, so the overlay has to be removed explicitly. A load still in
// flight is left alone: its task finds no view and just records that.
BannerView::~BannerView() {
    if (sim::BannerOverlay* o = m_overlay.get()) o->remove();
}

// Tracking and weak_from_this() both depend on shared ownership. On a view outside a shared_ptr
// the weak reference is empty, and its events would reach nobody.
std::shared_ptr<BannerView> BannerView::create(std::string adUnit, AdSize size, AdPosition position) {
    auto view = std::make_shared<BannerView>(std::move(adUnit), size, position);
    AdMobSim::get().track(view);
    return view;
}

// Only a fixed 300x250 counts as a medium rectangle; an adaptive size with the same numbers is a
// banner. The answer picks the format profile, the record names and the overlay's look.
bool BannerView::isMrec() const { return m_size.width == 300 && m_size.height == 250 && !m_size.adaptive; }
std::string BannerView::kindName() const { return isMrec() ? "mrec" : "banner"; }

int BannerView::listenerCount() const {
    return loaded.listenerCount() + impression.listenerCount() + clicked.listenerCount() + opened.listenerCount() +
           closed.listenerCount() + loadFailed.listenerCount() + paid.listenerCount();
}

bool BannerView::isVisible() const {
    const sim::BannerOverlay* o = m_overlay.get();
    return o && o->visible();
}

// The cancelled task will not run, so the failure is raised here instead, which keeps one
// completion for the load. An id of 0 means nothing is in flight.
void BannerView::cancelPending(const std::string& why) {
    if (!m_pending) return;
    AdMobSim& s = AdMobSim::get();
    s.sim().cancel(m_pending);
    m_pending = 0;
    completeLoad(false, AdError{codes::kInternal, "Request cancelled: " + why}, false, m_personalised);
}

void BannerView::load(AdRequest request) {
    AdMobSim& s = AdMobSim::get();
    const std::string kind = kindName();
    AdMobSim::Planned plan = s.plan(isMrec() ? Format::Mrec : Format::Banner, m_adUnit, request);
    s.record(kind + ".load", plan.recordArgs);
    if (m_destroyed) return;
    // m_pending holds a single id, so the old load must be ended before schedule() overwrites it.
    cancelPending("a new request was made.");
    const sim::LoadDecision d = plan.decision;
    // A banner has no completion callback that could receive neither ad nor error, so NullNull
    // counts as a fill here, unlike in the full-screen formats.
    const bool filled = !plan.refusal && (d.outcome == sim::LoadOutcome::Fill || d.outcome == sim::LoadOutcome::NullNull);
    const AdError error = plan.refusal ? *plan.refusal : AdMobSim::errorFor(d);
    std::weak_ptr<BannerView> weak = weak_from_this();
    m_pending = s.sim().schedule(d.delay, sim::Delivery::Main, [weak, filled, error, plan] {
        if (auto view = weak.lock()) {
            // Cleared before completing, so that cancelPending() no longer sees this load as in
            // flight and cannot fail it a second time.
            view->m_pending = 0;
            view->completeLoad(filled, error, plan.testAd, plan.personalised);
        } else {
            AdMobSim::get().record("banner.loadCompletedForNoView");
        }
    });
}

void BannerView::completeLoad(bool filled, AdError error, bool testAd, bool personalised) {
    AdMobSim& s = AdMobSim::get();
    const std::string kind = kindName();
    std::weak_ptr<BannerView> weak = weak_from_this();
    // A failure leaves m_loaded and the overlay untouched, so a banner from an earlier load stays
    // up when a refresh fails.
    if (!filled) {
        s.raise(kind + ".loadFailed", [weak, error] { if (auto v = weak.lock()) v->loadFailed.invoke(error); }, 0,
                std::to_string(error.code));
        return;
    }
    m_loaded = true;
    m_personalised = personalised;
    m_responseInfo = s.nextResponseInfo(isMrec() ? Format::Mrec : Format::Banner, m_adUnit, personalised);
    // A later load reuses the overlay that the first one created.
    if (!m_overlay) {
        sim::BannerSpec look;
        look.network = "AdMob";
        look.kind = isMrec() ? "MREC" : "Banner";
        look.text = std::string(testAd ? "Test " : "") + (isMrec() ? "MREC" : "banner") + " · AdMob";
        look.size = engine::vec2(float(m_size.width), float(m_size.height));
        look.anchor = anchorOf(m_position);
        look.clickUrl = "https://ads.example.com/admob/" + kind;
        m_overlay = sim::BannerOverlay::create(look, [weak] { if (auto v = weak.lock()) v->onClick(); });
    }
    // Raised ahead of updateVisibility(), which may raise impression and paid for the same load.
    s.raise(kind + ".loaded", [weak] { if (auto v = weak.lock()) v->loaded.invoke(); });
    updateVisibility();
}

// Impression and paid go out at most once per view, since m_impressionSent is never reset. A
// banner that loads while hidden sends them at its first show(); hiding, showing or reloading it
// afterwards sends no more.
void BannerView::updateVisibility() {
    sim::BannerOverlay* o = m_overlay.get();
    // Before the first fill there is no overlay; show() and hide() then only set m_hidden, which
    // completeLoad() applies through this method.
    if (!o) return;
    const bool visible = m_loaded && !m_hidden && !m_destroyed;
    o->setVisible(visible);
    if (!visible || m_impressionSent) return;
    m_impressionSent = true;
    AdMobSim& s = AdMobSim::get();
    const std::string kind = kindName();
    std::weak_ptr<BannerView> weak = weak_from_this();
    const AdValue value{s.profile().paidMicros, s.profile().paidCurrency};
    s.raise(kind + ".impression", [weak] { if (auto v = weak.lock()) v->impression.invoke(); });
    s.raise(kind + ".paid", [weak, value] { if (auto v = weak.lock()) v->paid.invoke(value); }, 0,
            std::to_string(value.valueMicros) + " " + value.currencyCode);
}

void BannerView::show() {
    AdMobSim::get().record(kindName() + ".show");
    m_hidden = false;
    updateVisibility();
}

void BannerView::hide() {
    AdMobSim::get().record(kindName() + ".hide");
    m_hidden = true;
    updateVisibility();
}

void BannerView::destroy() {
    AdMobSim::get().record(kindName() + ".destroy");
    if (m_destroyed) return;
    // Raises loadFailed with code 0 for a load in flight. Listeners hear it only if somebody still
    // holds the view at delivery.
    cancelPending("the view was destroyed.");
    m_destroyed = true;
    if (sim::BannerOverlay* o = m_overlay.get()) o->remove();
}

void BannerView::onClick() {
    AdMobSim& s = AdMobSim::get();
    const std::string kind = kindName();
    std::weak_ptr<BannerView> weak = weak_from_this();
    s.raise(kind + ".clicked", [weak] { if (auto v = weak.lock()) v->clicked.invoke(); });
    s.raise(kind + ".opened", [weak] { if (auto v = weak.lock()) v->opened.invoke(); });
    engine::AppInfo::openURL("https://ads.example.com/admob/" + kind);
    // The delay puts closed after clicked and opened, which are raised without one.
    s.raise(kind + ".closed", [weak] { if (auto v = weak.lock()) v->closed.invoke(); }, 0.5);
}

} // namespace sdk::admob
