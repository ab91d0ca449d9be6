/*
 * Finds or creates the bootstrap, releases the next step, then completes on the first fetch
 * attempt by way of a listener that removes itself.
 */
#include "shell/bootstrap/ProjectRecordStep.h"

#include <memory>

#include "engine/core/Objects.h"
#include "engine/core/WeakRef.h"
#include "shared/SharedUtils.h"
#include "shell/bootstrap/PFM_Initializer.h"

namespace shell {

StartupSequence::Body ProjectRecordStep() {
    return [](const StartupStepControl& step) {
        PFM_Initializer* bootstrap = PFM_Initializer::Instance();
        if (!bootstrap) bootstrap = engine::createObject("PFM_Initializer")->addComponent<PFM_Initializer>();
        step.proceed();
        // An attempt already made has raised its event, and after a success no further one comes,
        // so waiting could last forever.
        if (shared::SharedUtils::ProjectID == -1 || bootstrap->AttemptCount() > 0) {
            step.complete();
            return;
        }
        // Shared because the listener needs its own id, which add() returns only after the
        // listener was built.
        auto id = std::make_shared<engine::ListenerId>();
        engine::WeakRef<PFM_Initializer> weak(bootstrap);
        *id = bootstrap->OnFetchAttempt.add([step, id, weak](bool) {
            step.complete();
            if (PFM_Initializer* b = weak.get()) b->OnFetchAttempt.remove(*id);
        });
    };
}

} // namespace shell
