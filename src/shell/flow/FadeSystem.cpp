/*
 * Holds screen and scene changes back until the fade-out has covered the screen, then carries them
 * out and fades in. The LoadScene overloads and LoadSceneAsync store the change and call
 * startFadeOut; the overlay's animation later raises OnSceneLoaded through FadeEvents, and
 * completion does the stored work. Changes must be stored before startFadeOut, because without an
 * animator it completes them within the same call.
 */
#include "shell/flow/FadeSystem.h"

#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/core/Objects.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "shared/SharedUtils.h"
#include "shell/settings/PFMSettings.h"

namespace shell {

using shared::SharedUtils;

FadeSystem* FadeSystem::Instance() {
    if (FadeSystem* f = instance.get()) return f;
    if (!engine::Engine::tryGet()) return nullptr;
    engine::SceneObject* o = engine::createObject(kObjectName);
    o->addComponent<FadeSystem>();
    // awake sets instance, so the pointer is read back from there.
    return instance.get();
}

void FadeSystem::awake() {
    // A second fade system removes its whole object before it creates an overlay.
    if (FadeSystem* current = instance.get(); current && current != this) {
        engine::destroyImmediate(&object());
        return;
    }
    instance = this;
    const bool portrait = SharedUtils::GameOrientation == shared::Orientation::Portrait;
    const char* path = portrait ? kPortraitFader : kLandscapeFader;
    // Must come before loadTemplate, which looks up the paths registered here.
    RegisterFaders();
    if (auto tmpl = engine::Resources::loadTemplate(path)) {
        engine::instantiate(*tmpl, &object());
    } else {
        engine::Log::warning(std::string("Fader overlay \"") + path + "\" is missing: screens change without a fade");
    }
    if (engine::Animator* anim = object().getComponentInChildren<engine::Animator>(true)) {
        fadeAnim = anim;
        anim->setFloat("Speed", PFMSettings::GetFadeSpeed());
    }
    engine::dontDestroyOnLoad(&object());
}

void FadeSystem::startFadeOut() {
    if (engine::Animator* anim = fadeAnim.get()) {
        // A FadeIn trigger still pending would lift the cover as soon as the fade-out ended.
        anim->resetTrigger("FadeIn");
        anim->setTrigger("FadeOut");
    }
    // Once per fade, however many changes join it before it ends.
    if (!completionSubscribed) {
        completionSubscribed = true;
        OnSceneLoaded.add([this] { completion(); }, this);
    }
    // No animation will report the end, so the event is raised here.
    if (!fadeAnim.get()) OnSceneLoaded.invoke();
}

void FadeSystem::LoadScene(const std::string& sceneName) {
    // The latest non-empty name wins, whereas screen switches queue up.
    if (!sceneName.empty()) SceneName = sceneName;
    startFadeOut();
}

void FadeSystem::LoadScene(engine::SceneObject* unLoadedsceneName, engine::SceneObject* loadedsceneName) {
    switches.emplace_back(unLoadedsceneName, loadedsceneName);
    startFadeOut();
}

void FadeSystem::LoadSceneAsync(std::shared_ptr<engine::SceneLoadOperation> load) {
    op = std::move(load);
    startFadeOut();
}

void FadeSystem::completion() {
    OnSceneLoaded.removeAll(static_cast<const void*>(this));
    // Cleared before the switches run, so a change requested by an object they activate subscribes
    // for a fade of its own.
    completionSubscribed = false;
    ++completedFades;
    if (engine::Animator* anim = fadeAnim.get()) {
        anim->resetTrigger("FadeOut");
        anim->setTrigger("FadeIn");
    }
    if (op) op->setAllowSceneActivation(true);
    // Taken out of the member first: setActive can run code that queues another switch, which
    // would disturb a loop over switches itself.
    auto pending = std::move(switches);
    switches.clear();
    // Hide first, then show: the same object twice restarts it.
    for (auto& [hide, show] : pending) {
        // The references are weak, so a screen destroyed during the fade is skipped.
        if (engine::SceneObject* h = hide.get()) h->setActive(false);
        if (engine::SceneObject* s = show.get()) s->setActive(true);
    }
    const std::string scene = std::move(SceneName);
    SceneName.clear();
    op.reset();
    if (!scene.empty()) {
        if (engine::Engine* e = engine::Engine::tryGet()) e->scenes().loadScene(scene);
    }
}

void FadeEvents::OnFadeCompleted() {
    if (FadeSystem* f = FadeSystem::Instance()) f->OnSceneLoaded.invoke();
}

} // namespace shell
