/*
 * Builds the demo screen first, then opens the inspector overlay above it.
 */
#include "mediation/inspector/InspectorScene.h"

#include "mediation/demo/DemoScene.h"
#include "mediation/inspector/AW_Inspector.h"

namespace mediation {

void BuildInspectorScene(engine::Scene& scene) {
    BuildDemoScene(scene);
    AW_Inspector::Open();
}

} // namespace mediation
