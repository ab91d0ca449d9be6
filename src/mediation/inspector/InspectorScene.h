#pragma once
// The scene "Inspector": the demo screen with the inspector open over it, so
// a developer starts mediation, shows ads and forces cases from one place.

namespace engine {
class Scene;
}

namespace mediation {

inline constexpr const char* kInspectorSceneName = "Inspector";

void BuildInspectorScene(engine::Scene& scene);

} // namespace mediation
