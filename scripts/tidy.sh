#!/usr/bin/env bash
# Runs clang-tidy's checks of .clang-tidy over every source of the default
# build (its compile_commands.json) and fails on any finding.
#   scripts/tidy.sh            the whole tree (a few minutes)
#   scripts/tidy.sh FILE...    only these files
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/default/compile_commands.json ] || cmake --preset default >/dev/null
if [ $# -gt 0 ]; then
  exec clang-tidy -p build/default --quiet "$@"
fi
root="$(pwd)"
run-clang-tidy -p build/default -j "$(nproc)" -quiet "^${root}/(src|content|apps|tools)/"
