#pragma once
// Shows the browsed top as locked: a padlock badge over it and the top
// itself dimmed, for as long as the selection says it may not be played.

#include "engine/core/Component.h"
#include "engine/core/WeakRef.h"
#include "engine/ui/OpacityGroup.h"
#include "shell/menus/PFM_PlayerSelection.h"
#include "shell/settings/PFMSettings.h"

namespace content {

class LockBadge : public engine::Component {
public:
    engine::WeakRef<shell::PFM_PlayerSelection> Selection;
    engine::WeakRef<engine::SceneObject> Badge;
    engine::WeakRef<engine::ui::OpacityGroup> Dim;

    void lateUpdate() override {
        const shell::PFM_PlayerSelection* s = Selection.get();
        if (!s) return;
        const bool locked = shell::PFMSettings::GetLockPlayers() && !s->IsUnlocked(s->currentPlayer);
        if (engine::SceneObject* b = Badge.get(); b && b->activeSelf() != locked) b->setActive(locked);
        if (engine::ui::OpacityGroup* d = Dim.get()) d->setAlpha(locked ? 0.45f : 1.0f);
    }
};

} // namespace content
