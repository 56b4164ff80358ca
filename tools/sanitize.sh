#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (float-cast-overflow included, no recovery: the first report fails the test)
# in build-san/, then runs the tests there: the unit cases at the 100 side, the GL tests and
# the end-to-end runs of the sanitized programs; then tools/tsan.sh: the natural
# scripts and a large-side export under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
build=${ZEL_SAN_BUILD_DIR:-build-san}
jobs=${ZEL_JOBS:-$(nproc)}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_SANITIZE=ON >/dev/null
# The unit cases run sanitized at the 100 side only: the three sides run the
# same code (the run-time side tests reach sides up to 1025 at each), and the
# two larger ones would double this step on a two-core machine.
# The package test is left to tools/test.sh (its cpack would build the rest).
targets=(zeltests zelgltests zele2etests zelbatchtests zelmora zelmora-medium zelmora-small)
cmake --build "$build" -j"$jobs" --target "${targets[@]}"
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$build" --output-on-failure -j"$jobs" \
  -E '^unit(400|200)[.]|^package[.]'

# The lands whose work the worker pool shares out, under ThreadSanitizer.
tools/tsan.sh
