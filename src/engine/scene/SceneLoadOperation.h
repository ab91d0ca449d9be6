#pragma once
// An asynchronous scene load. Progress climbs to 0.9 over a few frames; the
// scene is activated (at the end of a frame) only once activation is allowed,
// after which progress is 1 and the operation is done.

#include <string>

#include "engine/routines/AsyncOperation.h"

namespace engine {

class SceneLoadOperation final : public AsyncOperation {
public:
    explicit SceneLoadOperation(std::string scene) : m_scene(std::move(scene)) {}

    const std::string& sceneName() const { return m_scene; }
    bool allowSceneActivation() const { return m_allow; }
    void setAllowSceneActivation(bool allow) { m_allow = allow; }

private:
    friend class SceneManager;
    std::string m_scene;
    bool m_allow = true;
};

} // namespace engine
