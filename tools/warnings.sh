#!/usr/bin/env bash
# Warnings-as-errors build of the core libraries (everything under src/ but
# the GL layer) at the three grid sizes, with -Wall -Wextra -Wshadow
# -Wconversion -Werror, in its own build folder (ZEL_WARN_BUILD_DIR, default
# build-warn). The GL layer, tests and tools keep the usual warnings.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
build=${ZEL_WARN_BUILD_DIR:-build-warn}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_STRICT_WARNINGS=ON -DZEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"${ZEL_JOBS:-$(nproc)}" --target zelcore400 zelcore200 zelcore100
echo "core libraries build without warnings"
