/*
 * Starts the consent component, or joins a step already waiting, and turns its two static events
 * into one call of the caller's function.
 */
#include "mediation/consent/ConsentStep.h"

#include "engine/core/Objects.h"
#include "mediation/consent/AW_InMobiChoice.h"

#include <memory>

namespace mediation {

void BeginConsentStep(std::function<void(ConsentStepState)> settled) {
    const ConsentStepState now = AW_PrivacyConsent::StepState();
    if (now == ConsentStepState::Completed || now == ConsentStepState::Failed) {
        settled(now);
        return;
    }
    // Shared by both listeners, so whichever comes first reports and unhooks both.
    auto once = std::make_shared<std::function<void(ConsentStepState)>>(std::move(settled));
    // Only the address matters, as the listeners' key; being static, it is still valid when report
    // runs after this function has returned.
    static const int key = 0;
    auto report = [once](ConsentStepState state) {
        AW_PrivacyConsent::OnInitialized.remove(&key);
        AW_PrivacyConsent::OnFailed.remove(&key);
        if (*once) {
            // Moved out and cleared before the call, so an event raised from inside fn finds
            // nothing left to run.
            auto fn = std::move(*once);
            *once = nullptr;
            fn(state);
        }
    };
    // Both listeners go in before Initialize, so a step that settles inside that call is still
    // reported.
    AW_PrivacyConsent::OnInitialized.add([report] { report(ConsentStepState::Completed); }, &key);
    AW_PrivacyConsent::OnFailed.add([report] { report(ConsentStepState::Failed); }, &key);
    if (now == ConsentStepState::Waiting) return; // a step already under way reports to us too

    engine::SceneObject* holder = engine::createObject("AdwickConsent");
    engine::dontDestroyOnLoad(holder);
    holder->addComponent<AW_PrivacyConsent>()->Initialize();
}

} // namespace mediation
