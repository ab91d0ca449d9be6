#pragma once
// The consent form, reopened on the player's request (the main menu's
// privacy button). The mediation kit's consent step registers here; with
// nothing registered there is no form to show. Main thread only.

#include "shared/Registered.h"

namespace shared {

class ConsentDialogue : public Registered<ConsentDialogue, kSharedKit> {
public:
    virtual ~ConsentDialogue() = default;

    virtual void ShowConsentDialogue() = 0;

protected:
    ConsentDialogue() = default;
    ConsentDialogue(const ConsentDialogue&) = delete;
    ConsentDialogue& operator=(const ConsentDialogue&) = delete;
};

} // namespace shared
