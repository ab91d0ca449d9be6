#pragma once
// The consent step as the game's start-up runs it: the kit's consent
// component on a persistent object of its own ("AdwickConsent"), reporting
// once when the step is settled, whichever way. The mediation facade later
// finds the step done (AW_PrivacyConsent::IsConsentDone) and starts the
// networks only then.

#include "mediation/consent/AW_PrivacyConsent.h"

#include <functional>

namespace mediation {

// `settled` runs once: Completed (mediation may start) or Failed (the game
// goes on without mediation this launch). A step already settled reports at once.
void BeginConsentStep(std::function<void(ConsentStepState)> settled);

} // namespace mediation
