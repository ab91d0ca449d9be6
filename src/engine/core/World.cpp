/*
 * Tracks registered components and carries starts, destroys and construction through their
 * deferred stages. Walks go by index, so entries removed meanwhile become null holes that are
 * squeezed out when the outermost walk ends. A destroy is queued, takes effect in flushDestroys(),
 * moves to a graveyard in pruneDead() and is freed by freeGraveyard(). Queues hold weak
 * references, so targets that die while waiting are skipped.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"

namespace engine {

World::World() = default;
World::~World() = default;

void World::registerComponent(Component* c) {
    m_all.entries.push_back(c);
    for (std::uint8_t hook : {kFixedUpdateHook, kUpdateHook, kLateUpdateHook}) {
        if (c->frameHooks() & hook) m_byHook[hookIndex(hook)].entries.push_back(c);
    }
}

void World::unlist(List& list, Component* c) {
    // Recent components go first, and short-lived ones are usually recent.
    auto it = std::find(list.entries.rbegin(), list.entries.rend(), c);
    if (it == list.entries.rend()) return;
    *it = nullptr;
    ++list.holes;
}

// Uses the hook bits to find the lists again, so they must be the same as at registration or a
// stale pointer would stay behind.
void World::unregisterComponent(Component* c) {
    unlist(m_all, c);
    for (std::uint8_t hook : {kFixedUpdateHook, kUpdateHook, kLateUpdateHook}) {
        if (c->frameHooks() & hook) unlist(m_byHook[hookIndex(hook)], c);
    }
    // Compacting during a walk would shift later entries down and make the walk miss some.
    if (m_walkDepth == 0) compactComponents();
}

void World::compactComponents() {
    for (List* list : {&m_all, &m_byHook[0], &m_byHook[1], &m_byHook[2]}) {
        if (list->holes == 0) continue;
        std::erase(list->entries, nullptr);
        list->holes = 0;
    }
}

void World::queueStart(Component* c) { m_pendingStarts.emplace_back(c); }

// Loops by index and rereads the size, because a start may append to the list and reallocate it.
// Clearing waits until the end so those additions run too.
void World::runPendingStarts() {
    // Starts may create components that need starting too.
    for (std::size_t i = 0; i < m_pendingStarts.size(); ++i) {
        if (Component* c = m_pendingStarts[i].get()) Lifecycle::runStart(*c);
    }
    m_pendingStarts.clear();
}

void World::queueDestroy(SceneObject* o) { m_destroyObjects.emplace_back(o); }
void World::queueDestroy(Component* c) { m_destroyComponents.emplace_back(c); }
void World::recordDead(SceneObject* o) { m_deadObjects.push_back(o); }
void World::recordDead(Component* c) { m_deadComponents.push_back(c); }

void World::flushDestroys() {
    // Destroy callbacks may queue further destroys: those happen in this flush too.
    while (!m_destroyObjects.empty() || !m_destroyComponents.empty()) {
        // Both queues are moved out before callbacks run, so destroys queued by a callback go into
        // fresh lists for the next pass instead of altering the ones being looped over.
        auto objects = std::move(m_destroyObjects);
        auto comps = std::move(m_destroyComponents);
        m_destroyObjects.clear();
        m_destroyComponents.clear();
        for (auto& c : comps) {
            if (Component* p = c.get()) Lifecycle::destroyNow(*p);
        }
        for (auto& o : objects) {
            if (SceneObject* p = o.get()) Lifecycle::destroyNow(*p);
        }
    }
    pruneDead();
}

void World::pruneDead() {
    auto comps = std::move(m_deadComponents);
    m_deadComponents.clear();
    for (Component* c : comps) {
        if (Lifecycle::isDead(c->object())) continue; // freed with its object
        // Extraction hands over ownership, and the graveyard keeps the memory valid for raw
        // pointers still in use.
        if (auto owned = Lifecycle::extract(*c)) m_componentGraveyard.push_back(std::move(owned));
    }
    auto objects = std::move(m_deadObjects);
    m_deadObjects.clear();
    for (SceneObject* o : objects) {
        if (auto owned = Lifecycle::extract(*o)) m_graveyard.push_back(std::move(owned));
    }
}

void World::bury(std::unique_ptr<SceneObject> o) {
    if (o) m_graveyard.push_back(std::move(o));
}

void World::freeGraveyard() {
    // Freeing may not run game code: every hook was delivered when the destroy took effect.
    m_componentGraveyard.clear();
    m_graveyard.clear();
}

void World::beginConstruction() { ++m_constructionDepth; }

void World::noteConstructed(SceneObject* o) { m_constructed.emplace_back(o); }

void World::endConstruction() {
    // Only the outermost end delivers: with two constructions open, the first end lowers the depth
    // from 2 to 1 and returns.
    if (--m_constructionDepth > 0) return;
    auto built = std::move(m_constructed);
    m_constructed.clear();
    for (auto& ref : built) {
        SceneObject* o = ref.get();
        // Skips objects that are gone or no longer under construction, such as those finished
        // along with an ancestor earlier in this loop.
        if (!o || !Lifecycle::isUnderConstruction(*o)) continue;
        // Deliver from the topmost constructed ancestor so parents wake before children.
        SceneObject* top = o;
        while (top->parent() && Lifecycle::isUnderConstruction(*top->parent())) top = top->parent();
        Lifecycle::endConstruction(*top);
    }
}

} // namespace engine
