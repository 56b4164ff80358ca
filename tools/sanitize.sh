#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (float-cast-overflow included, no recovery: the first report fails the test)
# in build-san/, then runs every test there: the unit tests, the GL tests and
# the end-to-end runs of the sanitized programs.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
build=${ZEL_SAN_BUILD_DIR:-build-san}
jobs=${ZEL_JOBS:-$(nproc)}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$jobs"
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$build" --output-on-failure -j"$jobs"
