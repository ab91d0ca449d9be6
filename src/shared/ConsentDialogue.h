#pragma once
// The consent form, reopened on the player's request (the main menu's
// privacy button). The mediation kit's consent step registers here; with
// nothing registered there is no form to show. Main thread only.

namespace shared {

class ConsentDialogue {
public:
    virtual ~ConsentDialogue() = default;

    virtual void ShowConsentDialogue() = 0;

    // Null while no consent step runs.
    static ConsentDialogue* Instance();
    // Not owned; the registered object must unregister before it goes away.
    static void Register(ConsentDialogue* dialogue);
    static void Unregister(const ConsentDialogue* dialogue);

protected:
    ConsentDialogue() = default;
    ConsentDialogue(const ConsentDialogue&) = delete;
    ConsentDialogue& operator=(const ConsentDialogue&) = delete;
};

} // namespace shared
