#pragma once
// Escape (and a gamepad's B) as "back": closes the native dialog on top,
// else the store, else the open settings or exit dialogue, else leaves the player selection
// for the main menu, offers to quit from the main menu, and in a level
// pauses (or resumes when paused). Whatever else covers the screens (a fade,
// an ad, the consent form) handles Escape itself and is left alone.

#include "engine/core/Component.h"

namespace content {

void goBack();

// Reads the key once a frame; one lives for the whole run, from the splash on.
class BackKey : public engine::Component {
public:
    void update() override;
};

} // namespace content
