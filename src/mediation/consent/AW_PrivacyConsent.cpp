/*
 * Runs the consent step as a small state machine whose state belongs to the process, not to the
 * component. Initialize moves it to Waiting, adds the adapter to the same object and subscribes
 * before starting it. The adapter's event then leads to Completed, and a platform error while
 * waiting leads to Failed; each raises its own event. Instance queries go through a weak reference
 * to the adapter, so they still work when it is gone.
 */
#include "mediation/consent/AW_PrivacyConsent.h"

#include "mediation/consent/AW_InMobiChoice.h"
#include "mediation/consent/ConsentPreferences.h"
#include "sdk/consent/ChoiceCmp.h"
#include "shared/SharedUtils.h"

#include "engine/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Preferences.h"

namespace mediation {
namespace {

using shared::SharedUtils;

// Outlives the component: destroying it leaves the last state readable through StepState.
ConsentStepState stepState = ConsentStepState::NotStarted;
engine::WeakRef<AW_PrivacyConsent> current;

void log(const std::string& text) {
    SharedUtils::Log(text, SharedUtils::MessageSource::AW, SharedUtils::MessageTypes::Info);
}

} // namespace

// Put back as a fresh process has it (tests).
const engine::ProcessState::Entry kResetsThis{"mediation", [] {
    stepState = ConsentStepState::NotStarted;
    current.reset();
    AW_PrivacyConsent::OnInitialized.removeAll();
    AW_PrivacyConsent::OnFailed.removeAll();
    AW_PrivacyConsent::OnConsentChanged.removeAll();
    // The adapter's static event is cleared here too, since its own source registers no reset.
    AW_InMobiChoice::OnInitialized.removeAll();
}};

void AW_PrivacyConsent::Initialize() {
    log("Initializing Privacy consent form !");
    // Only a missing key is set to 0. Overwriting a stored 1 would make a returning player under
    // the GDPR answer the form again.
    if (!engine::Preferences::hasKey(kConsentStateKey)) WriteConsentPreference(kConsentStateKey, 0);
    // NotStarted and Failed become Waiting, but a completed step stays completed if Initialize
    // runs again.
    if (stepState != ConsentStepState::Completed) stepState = ConsentStepState::Waiting;
    current.reset(this);
    shared::ConsentDialogue::Register(this);
    AW_InMobiChoice* choice = object().addComponent<AW_InMobiChoice>();
    m_inMobiChoice.reset(choice);
    AW_InMobiChoice::OnInitialized.add([this] { OnConsentInitialized(); }, this);
    m_subscribed = true;
    // The step's own record of a failure; the adapter logs and resumes ads.
    sdk::consent::ChoiceCmp::Events().cmpDidError.add([this](const std::string& m) { OnPlatformError(m); }, this);
    // Last on purpose: both listeners must be in place in case the platform reports while it is
    // starting.
    choice->Init();
}

void AW_PrivacyConsent::OnConsentInitialized() {
    // The adapter's event is static, so the listener is dropped once it has served; a later raise
    // cannot complete this step again.
    AW_InMobiChoice::OnInitialized.remove(this);
    m_subscribed = false;
    // Set before OnInitialized is raised, so listeners that ask IsConsentDone already get true.
    stepState = ConsentStepState::Completed;
    log("Privacy consent has been initialized current status is: " +
        std::to_string(engine::Preferences::getInt(kConsentStateKey)));
    OnInitialized.invoke();
}

void AW_PrivacyConsent::OnPlatformError(const std::string&) {
    // An error after completion (a reopened form that failed) changes nothing.
    if (stepState != ConsentStepState::Waiting) return;
    stepState = ConsentStepState::Failed;
    OnFailed.invoke();
}

void AW_PrivacyConsent::ShowConsent() {
    if (AW_InMobiChoice* choice = m_inMobiChoice.get()) choice->ForceShow();
}

std::optional<std::string> AW_PrivacyConsent::GetTCFString() const {
    const AW_InMobiChoice* choice = m_inMobiChoice.get();
    if (!choice) return std::nullopt;
    return choice->GetTCString();
}

bool AW_PrivacyConsent::IsConsentRequired() const {
    const AW_InMobiChoice* choice = m_inMobiChoice.get();
    return choice && choice->IsConsentRequired();
}

AW_PrivacyConsent* AW_PrivacyConsent::Current() { return current.get(); }

ConsentStepState AW_PrivacyConsent::StepState() { return stepState; }

bool AW_PrivacyConsent::GetAdsConsent() { return AdsConsentFromAnswer(); }

void AW_PrivacyConsent::ResetStep() {
    // Resets the state and the current component but leaves event listeners and stored preferences
    // alone.
    stepState = ConsentStepState::NotStarted;
    current.reset();
}

void AW_PrivacyConsent::onDestroy() {
    shared::ConsentDialogue::Unregister(this);
    if (m_subscribed) AW_InMobiChoice::OnInitialized.remove(this);
    m_subscribed = false;
    // `m_subscribed` covers just the adapter's event. The error listener stays on after
    // completion, so it is removed here whatever the flag says, as long as the engine still
    // exists.
    if (engine::Engine::tryGet()) {
        sdk::consent::ChoiceCmp::Events().cmpDidError.removeAll(this);
    }
}

} // namespace mediation
