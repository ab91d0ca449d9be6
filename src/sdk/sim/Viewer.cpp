/*
 * Acts on the open full-screen ad through the same handlers its buttons use, so the overlay's own
 * rules decide whether a step takes effect.
 */
#include "sdk/sim/Viewer.h"

#include "engine/core/Objects.h"
#include "sdk/sim/overlay/FullScreenOverlay.h"

namespace sdk::sim {

FullScreenOverlay* Viewer::current() {
    for (FullScreenOverlay* o : engine::findAll<FullScreenOverlay>()) {
        // A closed overlay still exists until the end of the frame, so it has to be passed over
        // here.
        if (!o->isClosed()) return o;
    }
    return nullptr;
}

bool Viewer::close() {
    FullScreenOverlay* o = current();
    if (!o) return false;
    if (o->kind() == FullScreenKind::AppOpen) o->Continue();
    else o->Close();
    return o->isClosed();
}

bool Viewer::click() {
    FullScreenOverlay* o = current();
    if (!o) return false;
    o->ClickCard();
    return true;
}

bool Viewer::skip() {
    FullScreenOverlay* o = current();
    if (!o || o->kind() != FullScreenKind::Rewarded) return false;
    o->Skip();
    o->ConfirmClose();
    return o->isClosed();
}

} // namespace sdk::sim
