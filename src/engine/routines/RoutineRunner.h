#pragma once
// Owns every running routine and resumes them at their points of the frame.

#include <memory>
#include <vector>

#include "engine/core/WeakRef.h"
#include "engine/routines/Routine.h"

namespace engine {

class Component;

class RoutineRunner {
public:
    RoutineRunner() = default;
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the routine to its first wait; returns 0 if it finished at once.
    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(const Component& owner);
    bool isRunning(RoutineId id) const;
    int count() const;

    // Frame points: routines whose waits ended, and those waiting for the end of the frame.
    void resumeDue();
    void resumeEndOfFrame();
    void clear();

private:
    struct Entry {
        RoutineId id;
        WeakRef<Component> owner;
        const Component* ownerKey;
        Routine::Handle root;
        bool stopped = false;
        bool running = false;
        bool finished = false;
    };

    void resume(Entry& e);
    void finish(Entry& e);
    void compact();

    std::vector<std::unique_ptr<Entry>> m_entries;
    RoutineId m_nextId = 0;
    int m_passDepth = 0;
};

} // namespace engine
