#include "content/components/RateOffer.h"

#include "engine/core/ProcessState.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "shell/rating/RateSystem.h"

namespace content {

namespace {

using engine::Preferences;

constexpr const char* kWinsKey = "RateOfferWins";
constexpr const char* kDeclinesKey = "RateOfferDeclines";
constexpr const char* kRatedKey = "RateOfferRated";

bool listening = false;
// A dialog the game offered is on screen: only its decline counts.
bool offerShown = false;

const engine::ProcessState::Entry kResetsRateOffer{"content", [] {
    listening = false;
    offerShown = false;
}};

} // namespace

bool RateOffer::Due(const RateOfferState& s) {
    if (s.rated || s.declines >= kDeclines || s.wins < kFirstWin) return false;
    return (s.wins - kFirstWin) % kEveryWins == 0;
}

RateOfferState RateOffer::Stored() {
    return {Preferences::getInt(kWinsKey), Preferences::getInt(kDeclinesKey), Preferences::getInt(kRatedKey) != 0};
}

void RateOffer::CountWin() {
    Listen();
    RateOfferState s = Stored();
    if (s.rated || s.declines >= kDeclines) return;
    ++s.wins;
    Preferences::setInt(kWinsKey, s.wins);
    Preferences::save();
    if (!Due(s) || shell::RateSystem::IsShowing()) return;
    engine::Log::info("Rating offered after win " + std::to_string(s.wins));
    shell::RateSystem::ShowRatePopup();
    offerShown = shell::RateSystem::IsShowing();
}

void RateOffer::Listen() {
    if (listening) return;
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
