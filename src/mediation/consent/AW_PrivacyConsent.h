#pragma once
// The kit's consent step, run once per launch before any ad network or the
// analytics service starts: it hands the step to the consent platform's
// adapter (AW_InMobiChoice) on the same object and raises OnInitialized
// once consent is settled or not needed. "ConsentState" records only that
// the step is done; what the ad networks may do follows the player's answer
// (GetAdsConsent). After a platform failure the step stays incomplete for
// that launch, so mediation does not start.

#include "mediation/consent/AW_InMobiChoice.h"
#include "shared/ConsentDialogue.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/WeakRef.h"

#include <optional>
#include <string>

namespace mediation {

enum class ConsentStepState {
    NotStarted,
    // Waiting for the platform or the player.
    Waiting,
    // OnInitialized has been raised: mediation may start.
    Completed,
    // The platform failed: no mediation this launch.
    Failed,
};

// Registered as the game's consent dialogue (shared::ConsentDialogue) while it exists.
class AW_PrivacyConsent final : public engine::Component, public shared::ConsentDialogue {
public:
    static inline engine::Event<> OnInitialized;
    // The platform failed before the step completed: no mediation this launch.
    static inline engine::Event<> OnFailed;
    // The player's answer changed (any region, first answer or a reopened
    // form): the facade sends it to every started network.
    static inline engine::Event<> OnConsentChanged;

    void Initialize();
    void OnConsentInitialized();
    // Reopens the form (the main menu's privacy button).
    void ShowConsent();
    void ShowConsentDialogue() override { ShowConsent(); }
    // None before the platform component exists.
    std::optional<std::string> GetTCFString() const;
    bool IsConsentRequired() const;

    AW_InMobiChoice* inMobiChoice() const { return m_inMobiChoice.get(); }

    // The component of this launch's step; null before it starts or once destroyed.
    static AW_PrivacyConsent* Current();
    // The step of this launch, for the start-up sequence and the facade.
    static ConsentStepState StepState();
    static bool IsConsentDone() { return StepState() == ConsentStepState::Completed; }
    // The consent flag for the ad networks: the player's actual answer.
    static bool GetAdsConsent();
    // Back to a fresh launch (tests).
    static void ResetStep();

    void onDestroy() override;

private:
    void OnPlatformError(const std::string& message);
    engine::WeakRef<AW_InMobiChoice> m_inMobiChoice;
    bool m_subscribed = false;
};

} // namespace mediation
