#pragma once
// Something that finishes on a later frame (a scene load, a web request, an
// ad load). Routines can wait for it; listeners hear about completion once.

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return m_done; }
    float progress() const { return m_progress; }
    // Runs at once if already done.
    void onCompleted(std::function<void()> fn);

protected:
    void setProgress(float p) { m_progress = p; }
    void complete();

private:
    bool m_done = false;
    float m_progress = 0;
    std::vector<std::function<void()>> m_listeners;
};

} // namespace engine
