#!/usr/bin/env bash
# Installs the IAB's reference TC string decoder (@iabtcf/core, one package
# without dependencies, pinned with its integrity hash in package-lock.json)
# into DEST for the TC string cross-check. npm checks the hash and runs no
# package scripts. Without node, npm or the registry it says so and succeeds:
# the cross-check then skips and every other test still runs.
set -u
here=$(cd "$(dirname "$0")" && pwd)
dest=${1:?usage: install.sh DEST}

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "reference decoder: node or npm not found; the TC string cross-check will skip"
  exit 0
fi
if cmp -s "$here/package-lock.json" "$dest/package-lock.json" &&
   [ -f "$dest/node_modules/@iabtcf/core/package.json" ]; then
  echo "reference decoder: already installed in $dest"
  exit 0
fi
mkdir -p "$dest"
cp "$here/package.json" "$here/package-lock.json" "$dest/"
if timeout 180 npm ci --prefix "$dest" --ignore-scripts --no-audit --no-fund --loglevel=error; then
  echo "reference decoder: installed @iabtcf/core in $dest"
else
  rm -f "$dest/package-lock.json" # try again next time
  echo "reference decoder: WARNING: npm could not install @iabtcf/core; the TC string cross-check will skip"
fi
exit 0
