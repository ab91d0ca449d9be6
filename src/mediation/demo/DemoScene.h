#pragma once
// The scene "Demo": the mediation kit's developer screen (AW_Demo) with its
// buttons, the facade's event log, the loader and the reward message. The
// request's scene values come from "VeltoGames/Adwick/Demo/DemoSettings"
// (project id, platform, version) and the mediation settings (signature).

namespace engine {
class Scene;
}

namespace mediation {

inline constexpr const char* kDemoSceneName = "Demo";

void BuildDemoScene(engine::Scene& scene);

} // namespace mediation
