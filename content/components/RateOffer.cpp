/*
 * Counts victories in the preferences and decides after which of them the rating dialog comes up.
 * Enabling the victory component counts a win; if an offer is due, a routine waits out full-screen
 * ads and a short delay, then shows the dialog. The dialog's answers return through two listeners,
 * which store the rating or the decline that later ends the counting.
 */
#include "content/components/RateOffer.h"

#include "engine/core/ProcessState.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "shell/ads/AdsManager.h"
#include "shell/rating/RateSystem.h"

namespace content {

namespace {

using engine::Preferences;

constexpr const char* kWinsKey = "RateOfferWins";
constexpr const char* kDeclinesKey = "RateOfferDeclines";
constexpr const char* kRatedKey = "RateOfferRated";
constexpr const char* kPendingKey = "RateOfferPending";

bool listening = false;
// A dialog the game offered is on screen: only its decline counts.
bool offerShown = false;

const engine::ProcessState::Entry kResetsRateOffer{"content", [] {
    listening = false;
    offerShown = false;
}};

} // namespace

bool RateOffer::Due(const RateOfferState& s) {
    if (s.rated || s.declines >= kDeclines) return false;
    if (s.pending) return true;
    // Due at wins 3, 8, 13 and so on: win 8 gives (8 - 3) % 5 == 0. An offer postponed at win 3
    // comes after win 4, and win 8 stays due.
    return s.wins >= kFirstWin && (s.wins - kFirstWin) % kEveryWins == 0;
}

RateOfferState RateOffer::Stored() {
    return {Preferences::getInt(kWinsKey), Preferences::getInt(kDeclinesKey), Preferences::getInt(kRatedKey) != 0,
            Preferences::getInt(kPendingKey) != 0};
}

bool RateOffer::CountWin() {
    Listen();
    RateOfferState s = Stored();
    if (s.rated || s.declines >= kDeclines) return false;
    ++s.wins;
    Preferences::setInt(kWinsKey, s.wins);
    Preferences::save();
    return Due(s);
}

void RateOffer::Offer() {
    Listen();
    if (shell::RateSystem::IsShowing()) return;
    engine::Log::info("Rating offered after win " + std::to_string(Stored().wins));
    shell::RateSystem::ShowRatePopup();
    offerShown = shell::RateSystem::IsShowing();
    if (offerShown) {
        // Cleared only once the dialog is really up, so a postponed offer that fails to show stays
        // due for the next win.
        Preferences::setInt(kPendingKey, 0);
        Preferences::save();
    }
}

void RateOffer::Postpone() {
    Preferences::setInt(kPendingKey, 1);
    Preferences::save();
}

void RateOfferOnWin::onEnable() {
    if (!RateOffer::CountWin()) return;
    m_waiting = true;
    startRoutine(offerSoon());
}

void RateOfferOnWin::onDisable() {
    // Left (Next, Menu) before the offer came up: it comes with the next victory.
    if (m_waiting) RateOffer::Postpone();
    m_waiting = false;
}

engine::Routine RateOfferOnWin::offerSoon() {
    // The level's interstitial may cover the victory: the moment counts from
    // its close, so the victory is still seen first.
    do {
        while (shell::AdsManager::IsFullScreenAdActive()) co_await engine::WaitForSecondsRealtime(0.1f);
        co_await engine::WaitForSecondsRealtime(RateOffer::kDelay);
    } while (shell::AdsManager::IsFullScreenAdActive());
    // Cleared before the offer, so closing the victory afterwards doesn't postpone an offer
    // already made.
    m_waiting = false;
    RateOffer::Offer();
}

void RateOffer::Listen() {
    if (listening) return;
    // Both CountWin and Offer come through here; a second set of handlers would ask for the store
    // review twice.
    listening = true;
    shell::RateSystem::OnRatingSubmitted.add([](int stars) {
        offerShown = false;
        Preferences::setInt(kRatedKey, 1);
        Preferences::save();
        if (stars >= 4) shell::RateSystem::ShowStoreReview();
    });
    shell::RateSystem::OnRatingDeclined.add([] {
        if (!offerShown) return;
        offerShown = false;
        Preferences::setInt(kDeclinesKey, Preferences::getInt(kDeclinesKey) + 1);
        Preferences::save();
    });
}

} // namespace content
