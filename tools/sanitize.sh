#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (float-cast-overflow included, no recovery: the first report fails the test)
# in build-san/, then runs the tests there: the unit tests (100 program), the GL tests and
# the end-to-end runs of the sanitized programs; then tools/tsan.sh: the natural
# scripts and a large-side export under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
build=${ZEL_SAN_BUILD_DIR:-build-san}
jobs=${ZEL_JOBS:-$(nproc)}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_SANITIZE=ON >/dev/null
# The unit cases run sanitized in the 100 program only: the three unit programs
# share every test source (the run-time side tests reach sides up to 1025 in
# each), and the two larger ones would double this step on a two-core machine.
# The package test is left to tools/test.sh (its cpack would build the rest).
targets=(zeltests100 zelgltests zele2etests zelbatchtests zelmora zelmora-medium zelmora-small)
cmake --build "$build" -j"$jobs" --target "${targets[@]}"
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$build" --output-on-failure -j"$jobs" \
  -E '^unit(400|200)[.]|^zeltests(400|200)_NOT_BUILT$|^package[.]'

# The lands whose work the worker pool shares out, under ThreadSanitizer.
tools/tsan.sh
