#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it: in a window when a
# display is available, otherwise headless (say so, then simulate).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target spintops
bin=./build/default/apps/spintops/spintops

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  status=0
  "$bin" play "$@" || status=$?
  # 2: the display gave no OpenGL 3.3 window; anything else is the game's own answer.
  [ "$status" -eq 2 ] || exit "$status"
  echo "The window could not be opened: running the game headless instead."
else
  echo "No display found: running the game headless instead."
  echo "(To see it without a screen: xvfb-run -a $bin play --frames 600 --autopilot --screenshot shot.png)"
fi
log=build/default/simulate.log
echo "Playing three matches on the virtual clock; each line is one match (the game's log: $log):"
exec "$bin" simulate --matches 3 --player wander 2>"$log"
