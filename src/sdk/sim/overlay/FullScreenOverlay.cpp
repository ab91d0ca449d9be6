/*
 * Shows one simulated full-screen ad and takes it from opening to its closed callback. open()
 * builds the widgets for the kind of ad; update() then advances the clocks, grants the reward,
 * lets the simulated viewer or the keyboard act, and ends in refresh(), which brings the widgets
 * in line with the state. Buttons, viewer and keys share the same methods, so the same checks hold
 * for them. Every way out meets in finish(), where m_closed makes later calls do nothing.
 */
#include "sdk/sim/overlay/FullScreenOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/sim/SimSystem.h"
#include "sdk/sim/overlay/OverlayWidgets.h"

namespace sdk::sim {

using namespace engine;
using overlay::box;
using overlay::button;
using overlay::element;
using overlay::label;

namespace {

const ui::Color kBackdrop{0.02f, 0.02f, 0.05f, 0.94f};
const ui::Color kBadge{1, 0.82f, 0.25f, 1};
const ui::Color kDim{0.75f, 0.78f, 0.85f, 1};
const ui::Color kButton{0.22f, 0.25f, 0.34f, 1};
const ui::Color kGo{0.2f, 0.66f, 0.34f, 1};
const ui::Color kPanel{0.11f, 0.13f, 0.2f, 0.98f};

ui::Color cardColour(FullScreenKind kind) {
    switch (kind) {
    case FullScreenKind::Interstitial: return {0.12f, 0.45f, 0.62f, 1};
    case FullScreenKind::Rewarded: return {0.45f, 0.22f, 0.6f, 1};
    case FullScreenKind::AppOpen: return {0.14f, 0.2f, 0.42f, 1};
    }
    return kPanel;
}

const char* kindName(FullScreenKind kind) {
    switch (kind) {
    case FullScreenKind::Interstitial: return "Interstitial";
    case FullScreenKind::Rewarded: return "Rewarded";
    case FullScreenKind::AppOpen: return "App Open";
    }
    return "Ad";
}

// Rounds up so that a countdown shows 1 until it ends: 2.3 gives 3. The small subtraction keeps
// 3.0000001 at 3, and the clamp turns a negative rest into 0.
int ceilSeconds(double s) { return std::max(0, int(std::ceil(s - 1e-6))); }

} // namespace

std::string FullScreenOverlay::objectName(const FullScreenSpec& look) {
    return look.network + " " + kindName(look.kind);
}

FullScreenOverlay* FullScreenOverlay::open(const FullScreenSpec& look, FullScreenHooks hooks) {
    SceneObject* root = overlay::canvas(SimSystem::get().overlayRoot(), objectName(look).c_str(), kSortOrder);
    auto* o = root->addComponent<FullScreenOverlay>();
    o->m_spec = look;
    o->m_hooks = std::move(hooks);
    o->build();
    o->refresh();
    return o;
}

void FullScreenOverlay::build() {
    SceneObject* root = &object();
    // Covers the screen: every press lands here, not on the game underneath.
    SceneObject* backdrop = element(root, "Backdrop", vec2(0.5f), vec2(0), vec2(0));
    backdrop->getComponent<ui::RectTransform>()->stretchToParent();
    backdrop->addComponent<ui::Image>(kBackdrop);

    const bool appOpen = m_spec.kind == FullScreenKind::AppOpen;
    const std::string title = appOpen ? (m_spec.returning ? std::string("Welcome back")
                                                          : "Welcome to " + std::string(engine::AppInfo::productName()))
                                      : std::string(m_spec.testAd ? "Test Ad · " : "") + m_spec.network +
                                            " stand-in · " + kindName(m_spec.kind);

    SceneObject* card = element(root, "Card", vec2(0.5f), vec2(0, appOpen ? 10 : 20), vec2(760, 420));
    card->addComponent<ui::Image>(cardColour(m_spec.kind))->setSprite("rounded");
    // Clicked on purpose only: Enter goes to the close button, never to the advertiser.
    ui::Button* cardButton = card->addComponent<ui::Button>();
    cardButton->bind(this, &FullScreenOverlay::ClickCard);
    cardButton->setNavigable(false);
    label(card, "Title", vec2(0.5f, 1), vec2(0, -60), vec2(720, 60), appOpen ? 46 : 34, title);
    if (appOpen) {
        label(card, "Body", vec2(0.5f), vec2(0, 20), vec2(700, 50), 24,
              std::string(m_spec.testAd ? "Test Ad · " : "") + m_spec.network + " stand-in · App open", kDim);
        button(card, "Continue", vec2(0.5f, 0), vec2(0, 70), vec2(340, 70), "Continue to app ›", kGo, 28)
            ->bind(this, &FullScreenOverlay::Continue);
    } else {
        label(card, "Body", vec2(0.5f), vec2(0, 0), vec2(700, 90), 24,
              "An advertiser's creative would play here.\nTap the card to visit the advertiser.", kDim);
        label(card, "Unit", vec2(0.5f, 0), vec2(0, 40), vec2(720, 30), 18, m_spec.adUnit, kDim);
    }

    SceneObject* badge = element(root, "Badge", vec2(0, 1), vec2(24, -24), vec2(64, 36), vec2(0, 1));
    badge->addComponent<ui::Image>(kBadge)->setSprite("rounded");
    label(badge, "Label", vec2(0.5f), vec2(0), vec2(64, 36), 22, "Ad", ui::Color{0.1f, 0.1f, 0.1f, 1});

    // An app-open ad stops here without setting m_status or m_closeButton; refresh() does not
    // touch them for that kind, and new code must not either.
    if (appOpen) return;

    m_status = label(root, "Status", vec2(0.5f, 0), vec2(0, 70), vec2(700, 50), 30, "");
    m_closeButton = element(root, "Close", vec2(1, 1), vec2(-24, -24), vec2(170, 60), vec2(1, 1));
    m_closeButton->addComponent<ui::Image>(kButton)->setSprite("rounded");
    m_closeButton->addComponent<ui::Button>()->bind(this, &FullScreenOverlay::Close);
    label(m_closeButton, "Label", vec2(0.5f), vec2(0), vec2(170, 60), 28, "✕ Close");
    m_closeButton->setActive(false);

    // The ring, Skip and the confirm panel are made for rewarded ads only, so code using m_ring,
    // m_skipButton or m_confirm must check the kind first.
    if (m_spec.kind != FullScreenKind::Rewarded) return;

    // The progress ring: a radial fill on a disc, with a smaller disc on top,
    // just left of the status line so that it reads as that countdown.
    SceneObject* ringObject = element(root, "Progress", vec2(0.5f, 0), vec2(-205, 70), vec2(56, 56));
    m_ring = ringObject->addComponent<ui::Image>(kBadge);
    m_ring->setSprite("circle");
    m_ring->setType(ui::ImageType::Filled);
    m_ring->setFillMethod(ui::FillMethod::Radial360);
    m_ring->setFillAmount(0);
    element(ringObject, "Hole", vec2(0.5f), vec2(0), vec2(40, 40))->addComponent<ui::Image>(kBackdrop)->setSprite("circle");

    // Same corner and size as Close: refresh() shows Skip until the reward is earned and Close
    // afterwards, so the two do not overlap.
    m_skipButton = element(root, "Skip", vec2(1, 1), vec2(-24, -24), vec2(170, 60), vec2(1, 1));
    m_skipButton->addComponent<ui::Image>(kButton)->setSprite("rounded");
    m_skipButton->addComponent<ui::Button>()->bind(this, &FullScreenOverlay::Skip);
    label(m_skipButton, "Label", vec2(0.5f), vec2(0), vec2(170, 60), 28, "Skip");

    m_confirm = element(root, "Confirm", vec2(0.5f), vec2(0), vec2(0));
    m_confirm->getComponent<ui::RectTransform>()->stretchToParent();
    m_confirm->addComponent<ui::Image>(ui::Color{0, 0, 0, 0.55f});
    SceneObject* panel = element(m_confirm, "Panel", vec2(0.5f), vec2(0), vec2(560, 260));
    panel->addComponent<ui::Image>(kPanel)->setSprite("rounded");
    label(panel, "Question", vec2(0.5f, 1), vec2(0, -70), vec2(520, 90), 28,
          "Close video?\nYou will lose your reward.");
    button(panel, "Resume", vec2(0.5f, 0), vec2(-130, 60), vec2(220, 64), "Resume", kGo)
        ->bind(this, &FullScreenOverlay::Resume);
    button(panel, "Close", vec2(0.5f, 0), vec2(130, 60), vec2(220, 64), "Close", kButton)
        ->bind(this, &FullScreenOverlay::ConfirmClose);
    m_confirm->setActive(false);
}

// With the simulated viewer the profile sets the length, otherwise the ad's own rewardSeconds
// does; ring, countdown and reward all use this one value.
double FullScreenOverlay::videoSeconds() const {
    return m_spec.viewer ? m_spec.viewerProfile.rewardAfter : m_spec.rewardSeconds;
}

bool FullScreenOverlay::closable() const {
    if (m_closed) return false;
    switch (m_spec.kind) {
    // The margin absorbs rounding in the summed frame times, so 4.9999999 s is enough for a
    // countdown of 5.
    case FullScreenKind::Interstitial: return m_elapsed + 1e-6 >= m_spec.closeCountdown;
    case FullScreenKind::Rewarded: return m_rewardEarned;
    case FullScreenKind::AppOpen: return true;
    }
    return false;
}

void FullScreenOverlay::refresh() {
    if (m_closed) return;
    if (m_spec.kind == FullScreenKind::Interstitial) {
        const bool open = closable();
        m_status->setText(open ? "" : "Close in " + std::to_string(ceilSeconds(m_spec.closeCountdown - m_elapsed)));
        if (m_closeButton->activeSelf() != open) m_closeButton->setActive(open);
    } else if (m_spec.kind == FullScreenKind::Rewarded) {
        const double length = videoSeconds();
        // With a length of 5 and 1.2 watched, the ring stands at 0.24 and the text says 4 s; a
        // length of zero shows a full ring instead of dividing by it.
        m_ring->setFillAmount(length > 0 ? float(std::min(1.0, m_watched / length)) : 1.0f);
        m_status->setText(m_rewardEarned ? "Reward granted: " + m_spec.rewardText
                                         : "Reward in " + std::to_string(ceilSeconds(length - m_watched)) + " s");
        if (m_closeButton->activeSelf() != m_rewardEarned) m_closeButton->setActive(m_rewardEarned);
        if (m_skipButton->activeSelf() == m_rewardEarned) m_skipButton->setActive(!m_rewardEarned);
        if (m_confirm->activeSelf() != m_confirming) m_confirm->setActive(m_confirming);
    }
}

void FullScreenOverlay::update() {
    if (m_closed) return;
    const bool paused = m_spec.paused && m_spec.paused();
    // A pause stops all three clocks, the viewer's included, but the keys below still work.
    const double dt = paused ? 0.0 : double(Time::unscaledDeltaTime());
    m_elapsed += dt;
    // The confirm question holds the video: m_watched stands still while m_elapsed goes on.
    if (m_spec.kind == FullScreenKind::Rewarded && !m_rewardEarned && !m_confirming) {
        m_watched += dt;
        if (m_watched + 1e-6 >= videoSeconds()) earnReward();
    }
    // Comes after the reward check, so when the reward and an early close fall in the same frame,
    // the reward wins and the early close does not happen.
    if (m_spec.viewer) act(dt);
    if (!m_spec.viewer && !m_closed && (Input::keyPressed(Key::Enter) || Input::keyPressed(Key::Escape))) {
        if (m_spec.kind == FullScreenKind::AppOpen) Continue();
        else if (closable()) Close();
    }
    refresh();
}

void FullScreenOverlay::act(double dt) {
    m_viewerClock += dt;
    const ViewerProfile& v = m_spec.viewerProfile;
    switch (m_spec.kind) {
    case FullScreenKind::Interstitial:
        if (m_viewerClock + 1e-6 >= v.interstitialCloseAfter && closable()) Close();
        break;
    case FullScreenKind::AppOpen:
        if (m_viewerClock + 1e-6 >= v.appOpenCloseAfter) Continue();
        break;
    case FullScreenKind::Rewarded:
        if (v.rewarded == RewardedWatch::CloseEarly && !m_rewardEarned && m_viewerClock + 1e-6 >= v.closeEarlyAt) {
            // ConfirmClose() works only once Skip() has raised the question, so both are called,
            // in this order, within one frame.
            Skip();
            ConfirmClose();
        } else if (v.rewarded == RewardedWatch::Click && !m_viewerClicked && m_viewerClock >= 1.0) {
            m_viewerClicked = true;
            ClickCard();
        } else if (m_rewardEarned && m_viewerClock + 1e-6 >= videoSeconds() + v.closeAfterReward) {
            Close();
        }
        break;
    }
}

void FullScreenOverlay::earnReward() {
    // Set before the callback so that closable() is already true inside it.
    m_rewardEarned = true;
    m_confirming = false;
    if (m_hooks.rewardEarned) m_hooks.rewardEarned();
}

void FullScreenOverlay::Close() {
    if (!closable()) return;
    finish();
}

// Only raises the question: the ad stays open until ConfirmClose(), and once the reward is earned
// this does nothing.
void FullScreenOverlay::Skip() {
    if (m_closed || m_spec.kind != FullScreenKind::Rewarded || m_rewardEarned) return;
    m_confirming = true;
    refresh();
}

// m_watched was kept, so the video goes on from where it stopped.
void FullScreenOverlay::Resume() {
    m_confirming = false;
    refresh();
}

// Leaves without the reward: the question stands only while none is earned, so the closed callback
// comes without rewardEarned before it.
void FullScreenOverlay::ConfirmClose() {
    if (m_closed || !m_confirming) return;
    finish();
}

void FullScreenOverlay::ClickCard() {
    if (m_closed) return;
    if (m_hooks.clicked) m_hooks.clicked();
}

void FullScreenOverlay::Continue() {
    if (m_closed || m_spec.kind != FullScreenKind::AppOpen) return;
    finish();
}

// Passes over closable(), so it ends the ad at any stage, still with the closed callback.
void FullScreenOverlay::dismiss() { finish(); }

void FullScreenOverlay::finish() {
    if (m_closed) return;
    // Set first: a call back into finish() from the deactivation or from the closed hook returns
    // at once, so the hook runs at most once.
    m_closed = true;
    // Hidden at once; the object goes at the end of the frame.
    object().setActive(false);
    engine::destroy(&object());
    // Last, so that the hook finds the ad already hidden and marked closed.
    if (m_hooks.closed) m_hooks.closed();
}

} // namespace sdk::sim
