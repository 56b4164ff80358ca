#!/usr/bin/env bash
# Builds Zelmora and starts the viewer in data/ with its shipped scripts.
# Extra arguments go to the program, e.g. tools/run.sh --screenshot shot.png
# Set ZEL_PROGRAM=zelmora-medium or zelmora-small for the smaller grids,
# ZEL_JOBS to the parallel build jobs (as for tools/test.sh; default every core).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/jobs.sh
tools/setup.sh
build=${ZEL_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$zel_jobs" --target "${ZEL_PROGRAM:-zelmora}"
program=$(cd "$build" && pwd)/${ZEL_PROGRAM:-zelmora}  # a build folder given relative or absolute
cd data
exec "$program" "$@"
