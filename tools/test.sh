#!/usr/bin/env bash
# Builds Zelmora and runs every test (unit tests at the three grid sizes, GL tests
# and end-to-end runs of the real program under a private Xvfb server).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/jobs.sh  # parallel build and test jobs: ZEL_JOBS or every core
tools/setup.sh
build=${ZEL_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$zel_jobs"
ctest --test-dir "$build" --output-on-failure -j"$zel_jobs"
