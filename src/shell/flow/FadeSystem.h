#pragma once
// Covers every screen or scene change with a fade-out and fade-in. One per
// process, on the object "FadeSystem" (made on first use, surviving scene
// loads), with the kit's fader overlay for the game's orientation as a child.
//
// The overlay's animator has the float "Speed" and the triggers "FadeOut"
// and "FadeIn"; its fade-out ends by calling FadeEvents::OnFadeCompleted,
// which raises OnSceneLoaded. The change itself waits under the cover until
// then. Switches asked for while a fade-out runs all happen, in order, when
// it ends, and the fade completes once. Without an animator (no overlay)
// every change completes at once.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/SceneLoadOperation.h"

namespace engine {
class Animator;
}

namespace shell {

class FadeSystem : public engine::Component {
public:
    static constexpr const char* kObjectName = "FadeSystem";
    static constexpr const char* kLandscapeFader = "VeltoGames/FadeSystem/Fader (Landscape)";
    static constexpr const char* kPortraitFader = "VeltoGames/FadeSystem/Fader (Portrait)";

    engine::WeakRef<engine::Animator> fadeAnim;
    std::string SceneName;
    engine::Event<> OnSceneLoaded;
    std::shared_ptr<engine::SceneLoadOperation> op;

    // The process's fade system, made on first use while an engine runs (null otherwise).
    static FadeSystem* Instance();

    void LoadScene(const std::string& sceneName);
    void LoadScene(engine::SceneObject* unLoadedsceneName, engine::SceneObject* loadedsceneName);
    void LoadSceneAsync(std::shared_ptr<engine::SceneLoadOperation> load);

    // A fade-out is under way and has not completed.
    bool IsFading() const { return completionSubscribed; }
    // Times the completion step has run.
    int CompletedFades() const { return completedFades; }

    void awake() override;

private:
    void startFadeOut();
    void completion();

    std::vector<std::pair<engine::WeakRef<engine::SceneObject>, engine::WeakRef<engine::SceneObject>>> switches;
    bool completionSubscribed = false;
    int completedFades = 0;
    static inline engine::WeakRef<FadeSystem> instance;
};

// On the fader overlay: its fade-out animation calls this at its last frame.
class FadeEvents : public engine::Component {
public:
    void OnFadeCompleted();
};

// Registers the kit's fader overlays (landscape and portrait) under their
// resource paths, unless the game registered its own there.
void RegisterFaders();

} // namespace shell
