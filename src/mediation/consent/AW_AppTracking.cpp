/*
 * Initialize and GetAuthorization share one route: a coroutine waits a frame and passes status 0
 * to AuthorizationTrackingReceived, which logs, stores and then relays it. Because of the wait, a
 * caller can still subscribe to the event after Initialize returns, within the same frame. The
 * component holds no state itself; the answer lives in the preference.
 */
#include "mediation/consent/AW_AppTracking.h"

#include "mediation/consent/ConsentPreferences.h"
#include "mediation/settings/AWSettings.h"
#include "shared/SharedUtils.h"

#include "engine/core/ProcessState.h"

namespace mediation {
namespace {

bool hasTrackingPrompt() { return AWSettings::GetPlatform() == shared::Platforms::Apple; }

} // namespace

// Put back as a fresh process has it (tests).
const engine::ProcessState::Entry kResetsThis{"mediation",
                                              [] { AW_AppTracking::OnAuthorizationRequestCompleted.removeAll(); }};

void AW_AppTracking::Initialize() {
    if (hasTrackingPrompt()) GetAuthorization(true);
}

void AW_AppTracking::GetAuthorization(bool /*popup*/) {
    if (hasTrackingPrompt()) startRoutine(reportNotDetermined());
}

engine::Routine AW_AppTracking::reportNotDetermined() {
    co_await engine::NextFrame();
    AuthorizationTrackingReceived(0);
}

void AW_AppTracking::AuthorizationTrackingReceived(int status) {
    const char* text = nullptr;
    switch (status) {
    case 0: text = "AppTracking not determined"; break;
    case 1: text = "AppTracking already initialized"; break;
    case 2: text = "AppTracking denied"; break;
    case 3: text = "AppTracking restricted"; break;
    // An unknown status, say 4, leaves here, so nothing is stored and listeners hear nothing.
    default: return;
    }
    shared::SharedUtils::Log(text, shared::SharedUtils::MessageSource::AW, shared::SharedUtils::MessageTypes::Info);
    // Written before the relay, so a listener that reads the key sees this answer.
    WriteConsentPreference(kAppTrackingKey, status);
    // Every answer is relayed, 1 included: the facade waits for it to start the networks.
    OnAuthorizationRequestCompleted.invoke(status);
}

} // namespace mediation
