#pragma once
// What the native-services stand-in speaks: alert buttons, share results,
// and the profile that decides how it answers when no player is there.

#include <functional>
#include <string>
#include <vector>

namespace sdk::native {

enum class ShareResult : int { Done = 0, Cancelled = 1, Failed = 2 };
const char* ToString(ShareResult result);

struct AlertButton {
    std::string label;
    // Runs once when the button closes the dialog; may be empty.
    std::function<void()> onPressed;
    // Drawn as a warning and never the preselected answer (a reset, a delete).
    bool destructive = false;
};

struct AlertDialog {
    std::string title;
    std::string message;
    std::vector<AlertButton> buttons; // at least one; an "Ok" is added to an empty list
};

struct NativeProfile {
    // On: dialogs, the share sheet and the review prompt wait for the player
    // (or a test) to press their buttons. Off: they answer by themselves.
    bool interactive = true;
    // Off: frames until an answer comes (at least 1: never in the asking frame).
    int answerAfterFrames = 2;
    // Off: the alert button pressed (clamped to the dialog's buttons).
    int alertButton = 0;
    ShareResult shareResult = ShareResult::Done;
    // Prompts the store shows in all; later requests are counted and suppressed,
    // as real stores ration them.
    int reviewPromptLimit = 3;
};

} // namespace sdk::native
