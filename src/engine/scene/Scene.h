#pragma once
// A loaded scene: a named set of root objects.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// What listeners learn about a scene that may no longer exist.
struct SceneInfo {
    std::string name;
    int handle = 0; // 0: no scene
    bool valid() const { return handle != 0; }
    friend bool operator==(const SceneInfo&, const SceneInfo&) = default;
};

class Scene {
public:
    Scene(std::string name, int handle);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    int handle() const { return m_handle; }
    SceneInfo info() const { return {m_name, m_handle}; }
    const std::vector<std::unique_ptr<SceneObject>>& rootObjects() const { return m_roots; }

private:
    friend class SceneObject;
    friend class SceneManager;
    friend class Lifecycle;
    std::string m_name;
    int m_handle;
    std::vector<std::unique_ptr<SceneObject>> m_roots;
};

} // namespace engine
