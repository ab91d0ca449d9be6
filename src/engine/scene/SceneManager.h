#pragma once
// Named scenes built by registered builder functions. Loads replace the
// active scene at the end of the frame; objects marked to survive loads live
// in the persistent scene, which is always loaded.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadOperation.h"

namespace engine {

class SceneObject;

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();

    void registerScene(const std::string& name, Builder builder);
    bool hasScene(const std::string& name) const;
    std::vector<std::string> sceneNames() const;

    // Replaces the active scene at the end of this frame; false (and an error
    // logged) when no scene of that name is registered.
    bool loadScene(const std::string& name);
    // Null (and an error logged) for an unknown scene.
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(const std::string& name);

    Scene& activeScene() { return *m_active; }
    Scene& persistentScene() { return *m_persistent; }
    // The active scene first, then the persistent one.
    std::vector<Scene*> loadedScenes();
    void dontDestroyOnLoad(SceneObject& object);

    // (scene left, scene entered)
    Event<SceneInfo, SceneInfo> activeSceneChanged;

    // Engine: pending loads take effect (end of frame).
    void applyPending();
    // Engine: destroys every scene's objects.
    void unloadAll();

private:
    void activate(const std::string& name);

    std::map<std::string, Builder> m_builders;
    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_persistent;
    std::vector<std::string> m_pendingLoads;
    std::vector<std::shared_ptr<SceneLoadOperation>> m_asyncLoads;
    int m_nextHandle = 1;
};

} // namespace engine
