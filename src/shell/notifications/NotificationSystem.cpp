/*
 * Shows a toast through one reusable view. The first call registers the kit's template if needed,
 * instantiates it, initialises the toast component and passes it the message; later calls go
 * straight to the live instance. buildToast assembles that view in code: a canvas, a panel with
 * its text, and an animator whose Show and Hide triggers drive the fades. The toast component sits
 * on the root and the animator on the panel below it.
 */
#include "shell/notifications/NotificationSystem.h"

#include "engine/animation/Animator.h"
#include "engine/core/Objects.h"
#include "engine/core/WeakRef.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Image.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shared/SharedUtils.h"
#include "shell/notifications/PFM_NotificationToast.h"

namespace shell {
namespace {

using shared::SharedUtils;

// Used for the length of both fade clips and for their last keys, so a fade ends exactly with its
// clip.
constexpr float kFadeSeconds = 0.25f;

// The toast brings its own canvas, so as a root it can survive scene loads
// and draw above every screen, dialogue and overlay.
engine::SceneObject* buildToast(engine::SceneObject* parent) {
    using namespace engine;
    SceneObject* root = ui::uiCanvas(parent, "NotificationToast", NotificationSystem::kToastSortOrder);
    SceneObject* panelObject = ui::uiElement(root, "Panel", vec2(0.5f, 0), vec2(0, 100), vec2(860, 84));
    auto* panel = panelObject->addComponent<ui::Image>(ui::palette::panel);
    panel->setRaycastTarget(false);
    auto* group = panelObject->addComponent<ui::OpacityGroup>();
    // Starts transparent, so the empty panel is not seen before the first message.
    group->setAlpha(0);
    group->setBlocksRaycasts(false);
    ui::Text* text = ui::uiText(panelObject, "Text", ui::kCentre, vec2(0, 0), vec2(820, 70), 30);
    text->setColor(ui::palette::text);

    // Fades in unscaled time: a paused game still shows and hides its toasts.
    auto* anim = panelObject->addComponent<Animator>();
    anim->setUnscaledTime(true);
    // Hidden and Shown hold the opacity at 0 and 1; Show and Hide move between those values.
    AnimationClip hidden("Hidden", 0.1f, true);
    hidden.opacityKey("", 0, 0);
    AnimationClip show("Show", kFadeSeconds);
    show.opacityKey("", 0, 0).opacityKey("", kFadeSeconds, 1);
    AnimationClip shown("Shown", 0.1f, true);
    shown.opacityKey("", 0, 1);
    AnimationClip hide("Hide", kFadeSeconds);
    hide.opacityKey("", 0, 1).opacityKey("", kFadeSeconds, 0);
    anim->addState("Hidden", hidden);
    anim->addState("Show", show);
    anim->addState("Shown", shown);
    anim->addState("Hide", hide);
    // A new toast replays its entrance from wherever the last one was.
    anim->addAnyStateTransition("Show").whenTrigger("Show").canTransitionToSelf = true;
    // Exit time 1 is the end of the clip, so Shown follows once the 0.25 second fade has run
    // through.
    anim->findState("Show")->addTransition("Shown").withExitTime(1);
    anim->findState("Shown")->addTransition("Hide").whenTrigger("Hide");
    // Hide is accepted during the entrance as well, so a trigger that arrives before Shown is
    // reached still closes the toast.
    anim->findState("Show")->addTransition("Hide").whenTrigger("Hide");
    anim->findState("Hide")->addTransition("Hidden").withExitTime(1);
    // Placed on the root because ShowToast looks for the component on the instantiated object
    // itself.
    root->addComponent<PFM_NotificationToast>();
    return root;
}

} // namespace

void NotificationSystem::RegisterToastTemplate() {
    // A template already registered under this name is kept, which lets a game supply its own
    // view, and repeated calls change nothing.
    if (!engine::Resources::has(kToastTemplate)) engine::Resources::registerTemplate(kToastTemplate, buildToast);
}

void NotificationSystem::ShowToast(const std::string& message, NotificationType type, NotificationPosition position) {
    // While a toast is alive its view is reused, so a new message does not stack a second canvas.
    if (PFM_NotificationToast* toast = PFM_NotificationToast::Instance()) {
        toast->ShowToast(message, type, position);
        return;
    }
    RegisterToastTemplate();
    auto tmpl = engine::Resources::loadTemplate(kToastTemplate);
    if (!tmpl) {
        SharedUtils::Log(std::string("Notification Toast prefab not found at path: ") + kToastTemplate,
                         SharedUtils::MessageSource::PFM, SharedUtils::MessageTypes::Error);
        return;
    }
    engine::SceneObject* view = engine::instantiate(*tmpl);
    PFM_NotificationToast* toast = view ? view->getComponent<PFM_NotificationToast>() : nullptr;
    if (!toast) {
        SharedUtils::Log(std::string("Notification Toast prefab at path: ") + kToastTemplate + " holds no toast",
                         SharedUtils::MessageSource::PFM, SharedUtils::MessageTypes::Error);
        // A view without the component could not be found through Instance, so each further call
        // would leave another one in the scene.
        if (view) engine::destroy(view);
        return;
    }
    // Init runs on the new view before its first message; the reuse path above does not repeat it.
    toast->Init();
    toast->ShowToast(message, type, position);
    SharedUtils::Log("Notification Toast Loaded", SharedUtils::MessageSource::PFM, SharedUtils::MessageTypes::Info);
}

} // namespace shell
