/*
 * Keeps a registry of scene builders and swaps the active scene on request. loadScene() and
 * loadSceneAsync() only queue work; applyPending() later drains both queues and calls activate(),
 * which destroys the old roots, runs the builder on a fresh Scene and announces the change.
 * Objects moved to the persistent scene by dontDestroyOnLoad() are untouched by activate() and go
 * only in unloadAll().
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"

namespace engine {

SceneManager::SceneManager()
    : m_active(std::make_unique<Scene>("Untitled", m_nextHandle++)),
      m_persistent(std::make_unique<Scene>("DontDestroyOnLoad", m_nextHandle++)) {}

SceneManager::~SceneManager() = default;

// Registering a name again replaces its builder. The builder is looked up at activation, so a load
// already queued under that name uses the new one.
void SceneManager::registerScene(const std::string& name, Builder builder) { m_builders[name] = std::move(builder); }

bool SceneManager::hasScene(const std::string& name) const { return m_builders.count(name) > 0; }

std::vector<std::string> SceneManager::sceneNames() const {
    std::vector<std::string> out;
    // Names come out sorted, since m_builders is a std::map.
    for (const auto& [name, _] : m_builders) out.push_back(name);
    return out;
}

bool SceneManager::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return false;
    }
    m_pendingLoads.push_back(name);
    return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOperation>(name);
    m_asyncLoads.push_back(op);
    return op;
}

std::vector<Scene*> SceneManager::loadedScenes() { return {m_active.get(), m_persistent.get()}; }

// Transfers ownership of the whole hierarchy's root from its scene's m_roots to the persistent
// scene's, which is what keeps it out of reach of activate(). Nothing happens if the root is
// already persistent, dead, or without a scene.
void SceneManager::dontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    if (root != &object) Log::warning("Only root objects survive scene loads; keeping the root of '" + object.name() + "'");
    if (root->scene() == m_persistent.get() || !root->isAlive()) return;
    Scene* from = root->scene();
    if (!from) return;
    auto it = std::find_if(from->m_roots.begin(), from->m_roots.end(), [&](const auto& p) { return p.get() == root; });
    if (it == from->m_roots.end()) return;
    auto owned = std::move(*it);
    from->m_roots.erase(it);
    Lifecycle::setScene(*owned, m_persistent.get());
    m_persistent->m_roots.push_back(std::move(owned));
}

void SceneManager::applyPending() {
    // Async loads climb to 0.9 and wait there until they may activate.
    std::vector<std::string> order = std::move(m_pendingLoads);
    // A load requested by a builder or listener during the activations below lands in the emptied
    // queue and waits for the next applyPending().
    m_pendingLoads.clear();
    std::vector<std::shared_ptr<SceneLoadOperation>> finished;
    for (auto& op : m_asyncLoads) {
        if (op->progress() < 0.9f) {
            // From 0, the first call gives 0.45 and the second 0.9; activation comes on the third
            // call at the earliest.
            op->setProgress(std::min(0.9f, op->progress() + 0.45f));
        } else if (op->m_allow) {
            // Collected rather than activated here, because activation runs builders and listeners
            // that may call loadSceneAsync() and so grow m_asyncLoads during this loop.
            finished.push_back(op);
        }
    }
    // Plain loads go first, in request order, then the async ones. Each replaces the scene before
    // it, so the last one stays active.
    for (const auto& name : order) activate(name);
    for (auto& op : finished) {
        std::erase(m_asyncLoads, op);
        activate(op->sceneName());
        op->complete();
    }
}

void SceneManager::activate(const std::string& name) {
    World& world = Engine::get().world();
    // Copied now because the old Scene is deleted before the event fires.
    SceneInfo left = m_active->info();

    // Walks a copy of the pointers, so the loop stays valid if m_roots changes while objects are
    // being destroyed.
    std::vector<SceneObject*> roots;
    for (auto& r : m_active->m_roots) roots.push_back(r.get());
    for (SceneObject* r : roots) Lifecycle::destroyNow(*r);
    world.pruneDead();
    for (auto& r : m_active->m_roots) world.bury(std::move(r));
    m_active->m_roots.clear();

    m_active = std::make_unique<Scene>(name, m_nextHandle++);
    world.beginConstruction();
    try {
        // If the builder throws a std::exception, the new scene stays active with whatever was
        // built so far, and the change is still announced.
        m_builders[name](*m_active);
    } catch (const std::exception& ex) {
        Log::error("Building scene '" + name + "' failed: " + ex.what());
    }
    world.endConstruction();
    activeSceneChanged.invoke(left, m_active->info());
}

// Destroys the roots of both scenes before handing any of them to bury(). The two Scene objects
// remain, empty, and activeSceneChanged is not fired.
void SceneManager::unloadAll() {
    World& world = Engine::get().world();
    for (Scene* s : {m_active.get(), m_persistent.get()}) {
        std::vector<SceneObject*> roots;
        for (auto& r : s->m_roots) roots.push_back(r.get());
        for (SceneObject* r : roots) Lifecycle::destroyNow(*r);
    }
    world.pruneDead();
    for (Scene* s : {m_active.get(), m_persistent.get()}) {
        for (auto& r : s->m_roots) world.bury(std::move(r));
        s->m_roots.clear();
    }
    m_asyncLoads.clear();
    m_pendingLoads.clear();
}

} // namespace engine
