# The one place that says which layer may use which. Both the library targets
# (cmake/Layers.cmake) and the include check (cmake/CheckLayerIncludes.cmake)
# read it, so a dependency is allowed in the build exactly when it is allowed
# in the sources.
#
# For every layer:
#   SPINTOPS_LAYER_<layer>_DIR     its folder, relative to the project root
#   SPINTOPS_LAYER_<layer>_PREFIX  how its headers are included ("engine/..."),
#                                  empty for a layer nobody includes
#   SPINTOPS_LAYER_<layer>_USES    the layers its sources may include
#   SPINTOPS_LAYER_<layer>_FACES   where a used layer shows only part of itself:
#                                  the folders ("shell/core/") and headers it
#                                  may include of that layer. A used layer no
#                                  entry names is open in full.
# Dependencies point downward only.

set(SPINTOPS_LAYERS
  engine backend_null backend_desktop sdk shared shell mediation match
  project_service content apps)

set(SPINTOPS_LAYER_engine_DIR src/engine)
set(SPINTOPS_LAYER_engine_PREFIX engine)
set(SPINTOPS_LAYER_engine_USES "")

set(SPINTOPS_LAYER_backend_null_DIR src/backend/null)
set(SPINTOPS_LAYER_backend_null_PREFIX backend/null)
set(SPINTOPS_LAYER_backend_null_USES engine)

set(SPINTOPS_LAYER_backend_desktop_DIR src/backend/desktop)
set(SPINTOPS_LAYER_backend_desktop_PREFIX backend/desktop)
set(SPINTOPS_LAYER_backend_desktop_USES engine)

# Stand-ins for outside services (ad networks, consent platform, analytics,
# native services).
set(SPINTOPS_LAYER_sdk_DIR src/sdk)
set(SPINTOPS_LAYER_sdk_PREFIX sdk)
set(SPINTOPS_LAYER_sdk_USES engine)

set(SPINTOPS_LAYER_shared_DIR src/shared)
set(SPINTOPS_LAYER_shared_PREFIX shared)
set(SPINTOPS_LAYER_shared_USES engine)

set(SPINTOPS_LAYER_shell_DIR src/shell)
set(SPINTOPS_LAYER_shell_PREFIX shell)
set(SPINTOPS_LAYER_shell_USES shared sdk engine)
# Ads only through its facades: of the stand-ins, the native services alone.
set(SPINTOPS_LAYER_shell_FACES sdk/native/)

# The mediation kit never sees the shell or the match.
set(SPINTOPS_LAYER_mediation_DIR src/mediation)
set(SPINTOPS_LAYER_mediation_PREFIX mediation)
set(SPINTOPS_LAYER_mediation_USES shared sdk engine)

set(SPINTOPS_LAYER_match_DIR src/match)
set(SPINTOPS_LAYER_match_PREFIX match)
set(SPINTOPS_LAYER_match_USES shell shared engine)
# The match meets the shell at the game manager and the level controller.
set(SPINTOPS_LAYER_match_FACES shell/core/ shell/gameplay/PFM_GamePlay.h)

set(SPINTOPS_LAYER_project_service_DIR tools/project-service)
set(SPINTOPS_LAYER_project_service_PREFIX project-service)
set(SPINTOPS_LAYER_project_service_USES shared sdk engine)
# The collector checks event ids by the rule the analytics client sends them by.
set(SPINTOPS_LAYER_project_service_FACES sdk/analytics/EventIds.h)

# This game's scenes, templates and data: the kits and the match, never a
# backend (the game runs the same headless and in a window).
set(SPINTOPS_LAYER_content_DIR content)
set(SPINTOPS_LAYER_content_PREFIX content)
set(SPINTOPS_LAYER_content_USES
  match mediation shell shared sdk engine)
# The game starts the mediation kit and its consent step, and sets up the
# stand-ins; the networks themselves stay behind the facade.
set(SPINTOPS_LAYER_content_FACES
  mediation/consent/ mediation/core/Adwick.h mediation/demo/DemoScene.h mediation/inspector/InspectorScene.h mediation/settings/
  mediation/veltoads/VeltoAdsLink.h
  sdk/native/ sdk/consent/ sdk/sim/)

set(SPINTOPS_LAYER_apps_DIR apps)
set(SPINTOPS_LAYER_apps_PREFIX "")
set(SPINTOPS_LAYER_apps_USES
  content project_service match mediation shell shared sdk backend_desktop backend_null engine)
