#pragma once
// The kit's adapter for the system's app-tracking authorisation prompt. Only
// Apple builds have one; elsewhere the requests do nothing. This system has
// no such prompt, so an Apple build reports "not determined" on the next
// frame and carries on.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace mediation {

class AW_AppTracking final : public engine::Component {
public:
    // 0 not determined, 1 already initialised, 2 denied, 3 restricted.
    static inline engine::Event<int> OnAuthorizationRequestCompleted;

    void Initialize();
    void GetAuthorization(bool popup);
    // The prompt's answer: logged, stored in "app_tracking" (saved at once), relayed.
    void AuthorizationTrackingReceived(int status);

private:
    engine::Routine reportNotDetermined();
};

// The kit's placeholder for the other consent platform; it does nothing.
class AW_GoogleChoice final : public engine::Component {};

} // namespace mediation
