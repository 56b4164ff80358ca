#!/usr/bin/env bash
# Builds Zelmora and starts the viewer in data/ with its shipped scripts.
# Extra arguments go to the program, e.g. tools/run.sh --screenshot shot.png
# Set ZEL_PROGRAM=zelmora-medium or zelmora-small for the smaller grids.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
build=${ZEL_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${ZEL_PROGRAM:-zelmora}"
cd data
exec "../$build/${ZEL_PROGRAM:-zelmora}" "$@"
