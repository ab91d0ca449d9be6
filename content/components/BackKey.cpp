/*
 * Turns an Escape press into one step back. goBack asks the possible takers in a fixed order, from
 * native dialogs down to the running level, and returns at the first that takes the press, so one
 * press never closes two things.
 */
#include "content/components/BackKey.h"

#include "content/scenes/GamePlayScene.h"
#include "content/scenes/MenuWidgets.h"
#include "engine/core/Objects.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiEventSystem.h"
#include "sdk/native/NativeServices.h"
#include "shell/audio/PFM_GameSettings.h"
#include "shell/core/GameManager.h"
#include "shell/gameplay/PFM_GamePlay.h"
#include "shell/menus/PFM_MainMenu.h"
#include "shell/menus/PFM_PlayerSelection.h"
#include "shell/rating/PFM_RateDialog.h"
#include "shell/store/PFM_StoreManager.h"

namespace content {

namespace {
// Casts at the middle of the screen only. A canvas at kMenuSortOrder itself does not count as
// covering, only one sorted above it; without an event system or a hit, nothing covers.
bool coveredByOthers() {
    const auto* events = engine::ui::UiEventSystem::find();
    if (!events) return false;
    const engine::ui::UiHit hit = events->raycast(engine::ui::Screen::size() * 0.5f);
    return hit && hit.canvas && hit.canvas->sortOrder() > kMenuSortOrder;
}
// False for a dead reference, and for an object that is active itself under an inactive parent.
bool open(const engine::WeakRef<engine::SceneObject>& o) { return o.get() && o->activeInHierarchy(); }
} // namespace

void goBack() {
    using sdk::native::NativeServices;
    if (NativeServices* native = NativeServices::find()) {
        if (const auto* alert = native->CurrentAlert()) {
            // The last button is the one that says no.
            native->PressAlertButton(int(alert->buttons.size()) - 1);
            return;
        }
        if (native->IsSharing()) {
            native->AnswerShare(sdk::native::ShareResult::Cancelled);
            return;
        }
        // The result tells whether a prompt took the press; on false the search goes on.
        if (native->CloseReviewPrompt()) return;
    }
    if (auto* rating = shell::PFM_RateDialog::Instance(); rating && rating->IsShowing()) {
        rating->Back();
        return;
    }
    if (auto* store = shell::PFM_StoreManager::Instance(); store && store->IsOpen()) {
        store->CloseStore();
        return;
    }
    // Comes after the dialogs and the store, which take the press whatever covers the centre, and
    // before the menus and the level, which must not react underneath a cover.
    if (coveredByOthers()) return;
    if (auto* menu = engine::findFirst<shell::PFM_MainMenu>()) {
        if (auto* settings = engine::findFirst<shell::PFM_GameSettings>()) settings->DiscardSettings();
        else if (open(menu->ExitScreen)) menu->CloseExitScreen();
        else menu->OpenExitScreen();
        return;
    }
    if (auto* selection = engine::findFirst<shell::PFM_PlayerSelection>()) {
        selection->BackButton();
        return;
    }
    // With no level set, the press does nothing.
    if (shell::PFM_GamePlay* level = shell::GameManager::Instance()->GC.get()) {
        if (open(level->PauseDialogue)) level->ResumeGame();
        else pauseRunningLevel();
    }
}

void BackKey::update() {
    if (engine::Input::keyPressed(engine::Key::Escape)) goBack();
}

} // namespace content
