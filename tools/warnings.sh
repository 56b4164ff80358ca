#!/usr/bin/env bash
# Warnings-as-errors build of the core library (everything under src/ but
# the GL layer), with -Wall -Wextra -Wshadow
# -Wconversion -Werror, in the build folder ZEL_WARN_BUILD_DIR (default
# build-warn). The GL layer, tests and tools keep the usual warnings.
# CI points it at the test build (build/) and runs it first: the strict flags
# change no code, so tools/test.sh then links this core instead of
# compiling it again.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
build=${ZEL_WARN_BUILD_DIR:-build-warn}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_STRICT_WARNINGS=ON >/dev/null
cmake --build "$build" -j"${ZEL_JOBS:-$(nproc)}" --target zelcore
echo "the core library builds without warnings"
