/*
 * Defines the constructor and destructor where SceneObject is complete, as deleting m_roots
 * requires.
 */
#include "engine/scene/Scene.h"

#include "engine/core/SceneObject.h"

namespace engine {

Scene::Scene(std::string name, int handle) : m_name(std::move(name)), m_handle(handle) {}
Scene::~Scene() = default;

} // namespace engine
