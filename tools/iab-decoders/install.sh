#!/usr/bin/env bash
# Installs the IAB's reference decoders of the consent strings (@iabtcf/core
# for TC strings, @iabgpp/cmpapi for GPP strings; neither has dependencies)
# into node_modules beside this file, pinned with their integrity hashes in
# package-lock.json. npm checks the hashes and runs no package scripts. Run
# by scripts/setup.sh. Without node, npm or the registry it says so and
# succeeds: the tests that cross-check with a decoder then skip.
set -u
here=$(cd "$(dirname "$0")" && pwd)
installed="$here/node_modules/.package-lock.json"

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "setup: node or npm not found; the consent-string cross-checks with the IAB decoders will skip"
  exit 0
fi
if [ -f "$here/node_modules/@iabtcf/core/package.json" ] && [ -f "$here/node_modules/@iabgpp/cmpapi/package.json" ] &&
   [ "$here/package-lock.json" -ot "$installed" ]; then
  echo "setup: the IAB decoders are installed in $here/node_modules"
  exit 0
fi
if (cd "$here" && timeout 180 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error); then
  echo "setup: installed @iabtcf/core and @iabgpp/cmpapi in $here/node_modules"
else
  rm -rf "$here/node_modules" # try again next time
  echo "setup: WARNING: npm could not install the IAB decoders; the consent-string cross-checks will skip"
fi
exit 0
