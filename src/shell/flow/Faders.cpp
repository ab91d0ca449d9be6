// The kit's fader overlays: a black cover over the whole screen, faded by an
// animator in unscaled time (fades also run behind a paused game). The clips
// last half a second at speed 1, so the default speed 0.5 fades out in one
// second and in in another. Portrait and landscape share the artwork: the
// cover stretches to any screen.

#include "shell/flow/FadeSystem.h"

#include "engine/animation/Animator.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Image.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/RectTransform.h"

namespace shell {
namespace {

// Over every screen, under the native dialogs.
constexpr int kFaderSortOrder = 900;
constexpr float kFadeClipSeconds = 0.5f;

engine::SceneObject* buildFader(engine::SceneObject* parent, const char* name) {
    using namespace engine;
    SceneObject* root = ui::uiCanvas(parent, name, kFaderSortOrder);
    SceneObject* cover = ui::createUiObject("Cover", root);
    cover->getComponent<ui::RectTransform>()->stretchToParent();
    cover->addComponent<ui::Image>(ui::Color{0.02f, 0.02f, 0.04f, 1});
    // Clear: the pointer passes through; covered: it is swallowed.
    cover->addComponent<ui::OpacityGroup>()->setAlpha(0);
    root->addComponent<FadeEvents>();

    auto* anim = root->addComponent<Animator>();
    anim->setUnscaledTime(true);
    AnimationClip clear("Clear", 0.1f, true);
    clear.opacityKey("Cover", 0, 0);
    AnimationClip out("FadeOut", kFadeClipSeconds);
    out.opacityKey("Cover", 0, 0).opacityKey("Cover", kFadeClipSeconds, 1).event(kFadeClipSeconds, "OnFadeCompleted");
    AnimationClip covered("Covered", 0.1f, true);
    covered.opacityKey("Cover", 0, 1);
    AnimationClip in("FadeIn", kFadeClipSeconds);
    in.opacityKey("Cover", 0, 1).opacityKey("Cover", kFadeClipSeconds, 0);
    anim->addState("Clear", clear);
    AnimatorState& fadeOut = anim->addState("FadeOut", out);
    fadeOut.speedParameter = "Speed";
    anim->addState("Covered", covered);
    AnimatorState& fadeIn = anim->addState("FadeIn", in);
    fadeIn.speedParameter = "Speed";
    anim->findState("Clear")->addTransition("FadeOut").whenTrigger("FadeOut");
    anim->findState("FadeIn")->addTransition("FadeOut").whenTrigger("FadeOut");
    anim->findState("FadeOut")->addTransition("Covered").withExitTime(1);
    anim->findState("Covered")->addTransition("FadeIn").whenTrigger("FadeIn");
    anim->findState("FadeIn")->addTransition("Clear").withExitTime(1);
    anim->bindEvent("OnFadeCompleted", &FadeEvents::OnFadeCompleted);
    return root;
}

} // namespace

void RegisterFaders() {
    for (const char* path : {FadeSystem::kLandscapeFader, FadeSystem::kPortraitFader}) {
        if (engine::Resources::has(path)) continue;
        const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
        engine::Resources::registerTemplate(path, [name](engine::SceneObject* parent) {
            return buildFader(parent, name.c_str());
        });
    }
}

} // namespace shell
