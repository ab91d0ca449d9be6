#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it: in a window when a
# display is available, otherwise headless (say so, then simulate).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target spintops
bin=./build/default/apps/spintops/spintops

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$bin" play --help >/dev/null 2>&1; then
  exec "$bin" play "$@"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the game headless instead (see README for xvfb-run)."
else
  echo "This build has no window yet: running the game headless."
fi
echo "Playing three matches on the virtual clock; each line is one match:"
exec "$bin" simulate --matches 3 --player wander "$@"
