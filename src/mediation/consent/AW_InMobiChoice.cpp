/*
 * Turns the consent platform's callbacks into a stored "done" mark, one OnInitialized per
 * component and the end of the background-ad pause. Init subscribes and then starts the platform;
 * the load result either settles the step at once or leaves it open until the player answers.
 * Answers pass through Answered, and the IAB vendor and CCPA ones also raise
 * AW_PrivacyConsent::OnConsentChanged.
 */
#include "mediation/consent/AW_InMobiChoice.h"

#include "mediation/consent/AW_PrivacyConsent.h"
#include "mediation/consent/ConsentPreferences.h"
#include "mediation/core/BackgroundAds.h"
#include "mediation/settings/AWSettings.h"
#include "sdk/consent/ChoiceCmp.h"
#include "shared/SharedUtils.h"

#include "engine/Engine.h"
#include "engine/platform/Preferences.h"

namespace mediation {
namespace {

using shared::SharedUtils;
using sdk::consent::ChoiceCmp;

void log(const std::string& text, SharedUtils::MessageTypes type = SharedUtils::MessageTypes::Info) {
    SharedUtils::Log(text, SharedUtils::MessageSource::AW, type);
}

} // namespace

void AW_InMobiChoice::Init() {
    // Subscribed before the start, so a callback raised while the platform starts is not missed.
    SetupDelegates();
    const std::string code = AWSettings::GetChoicePublisherCode();
    log("InMobi: Initializing Consent form with pCode: " + code);
    ChoiceCmp::StartChoice(code, false);
}

void AW_InMobiChoice::SetupDelegates() {
    // A second Init must not add the handlers again, or each callback would run twice. The lambdas
    // hold a bare `this`, which is why they are tagged with it and removed in onDestroy.
    if (subscribed) return;
    subscribed = true;
    sdk::consent::ChoiceCmpEvents& ev = ChoiceCmp::Events();
    ev.cmpDidLoad.add([this](const sdk::consent::PingResult& r) { OnLoaded(r); }, this);
    ev.cmpDidError.add([this](const std::string& m) { OnError(m); }, this);
    ev.cmpDidShow.add([this] { OnShown(); }, this);
    ev.didReceiveAdditionalConsent.add([this](const std::string&) { OnAdditionalConsent(); }, this);
    ev.didReceiveCCPAConsent.add([this](const std::string&) { OnCCPAConsent(); }, this);
    ev.didReceiveIABVendorConsent.add([this](const sdk::consent::GdprData&) { OnIABVendorConsent(); }, this);
    ev.didReceiveNonIABVendorConsent.add([this](const sdk::consent::NonIabData&) { OnNonIABVendorConsent(); }, this);
}

void AW_InMobiChoice::onDestroy() {
    if (!subscribed) return;
    subscribed = false;
    // During shutdown the engine may already be gone; the platform's events are then left
    // untouched.
    if (!engine::Engine::tryGet()) return;
    sdk::consent::ChoiceCmpEvents& ev = ChoiceCmp::Events();
    ev.cmpDidLoad.removeAll(this);
    ev.cmpDidError.removeAll(this);
    ev.cmpDidShow.removeAll(this);
    ev.didReceiveAdditionalConsent.removeAll(this);
    ev.didReceiveCCPAConsent.removeAll(this);
    ev.didReceiveIABVendorConsent.removeAll(this);
    ev.didReceiveNonIABVendorConsent.removeAll(this);
}

void AW_InMobiChoice::ForceShow() {
    // This pause is lifted by OnError or Answered, so a reopened form has to end in one of them
    // for background ads to return.
    BackgroundAds::Pause();
    ChoiceCmp::ForceDisplayUI();
}

std::string AW_InMobiChoice::GetTCString() const { return ChoiceCmp::GetTCString(); }

void AW_InMobiChoice::OnLoaded(const sdk::consent::PingResult& result) {
    log("InMobi: Consent from loaded | " + result.ToString());
    isConsentRequired = result.gdprApplies;
    // Under the GDPR a stored state other than 1 means the form is still unanswered, so the step
    // stays open. With a stored 1 from an earlier launch, or where the GDPR does not apply, it
    // completes right here without an answer.
    if (isConsentRequired && engine::Preferences::getInt(kConsentStateKey) != 1) return;
    WriteConsentPreference(kConsentStateKey, 1);
    OnConsentInitialized();
}

void AW_InMobiChoice::OnError(const std::string& message) {
    log("InMobi: Consent from failed to load. Error: " + message, SharedUtils::MessageTypes::Error);
    // The state key and `initialized` stay as they were: an error does not count as consent
    // settled. AW_PrivacyConsent records the failure through its own listener.
    BackgroundAds::ResumeAfterDelay(*this);
}

void AW_InMobiChoice::OnShown() { log("InMobi: Consent from shown."); }

void AW_InMobiChoice::Answered(bool completes, const char* logText) {
    // Stored before OnConsentInitialized, because AW_PrivacyConsent reads this key when it logs
    // the completed step.
    WriteConsentPreference(kConsentStateKey, 1);
    if (completes) OnConsentInitialized();
    BackgroundAds::ResumeAfterDelay(*this);
    log(logText);
}

void AW_InMobiChoice::OnAdditionalConsent() {
    Answered(true, "InMobi: Consent form received additional consent.");
}

void AW_InMobiChoice::OnCCPAConsent() {
    // False: a CCPA answer marks the state as done but does not itself raise OnInitialized.
    Answered(false, "InMobi: Consent form received CCPA consent.");
    AW_PrivacyConsent::OnConsentChanged.invoke();
}

void AW_InMobiChoice::OnIABVendorConsent() {
    // On a first answer OnInitialized therefore comes before OnConsentChanged.
    Answered(true, "InMobi: Consent form received IAB Vendor consent.");
    AW_PrivacyConsent::OnConsentChanged.invoke();
}

void AW_InMobiChoice::OnNonIABVendorConsent() {
    Answered(true, "InMobi: Consent form received Non-IAB Vendor consent.");
}

void AW_InMobiChoice::OnConsentInitialized() {
    // One pass through the form can bring several completing callbacks, and a reopened form brings
    // more; the first one wins. The flag is set before the event, so a listener that leads back
    // here cannot raise it twice.
    if (initialized) return;
    initialized = true;
    OnInitialized.invoke();
}

} // namespace mediation
