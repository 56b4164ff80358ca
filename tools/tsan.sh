#!/usr/bin/env bash
# Builds the 100 program with ThreadSanitizer in build-tsan/ (only it: the
# core, the GL layer and its main) and runs, in a copy of the
# shipped data/, the lands whose work is shared out on the worker pool: the
# five natural scripts (gradient noise, masks, stream power, the finishing
# rain) and one large-side batch run (the parallel droplet form, the scree,
# the shadows and colours, the height, normal, splat and mask exports and
# the glTF mesh). The first report of a data race fails the run.
# ZEL_TSAN_THREADS (default 4) sets the pool's threads, so the work is split
# even on a two-core machine. Usage: tools/tsan.sh   (tools/sanitize.sh runs it)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${ZEL_TSAN_BUILD_DIR:-build-tsan}
jobs=${ZEL_JOBS:-$(nproc)}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" -j"$jobs" --target zelmora-small
program=$root/$build/zelmora-small

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tools/copy_data.sh "$work"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
export ZEL_THREADS=${ZEL_TSAN_THREADS:-4}

# Runs the program in the scratch folder; on a failure shows the end of its output.
run() {
  echo "== tsan: zelmora-small $*"
  if ! (cd "$work" && "$program" --batch "$@" >"$work/out.txt" 2>&1); then
    tail -60 "$work/out.txt"
    echo "== tsan: FAILED: zelmora-small $*"
    exit 1
  fi
}

for script in ALPINE_RANGE NATURAL_ISLAND CANYON_PLATEAU ROLLING_HILLS BADLANDS; do
  run --run zm_natural.txt "$script"
done
run --size 513 --set Erosion DropletForm parallel --run zm_filters.txt RAIN_EROSION \
  --export heightmap h.png --export normalmap n.png \
  --export splatmap s.png --export aomask ao.png --export drainagemask d.png --export-lod 4 --export gltf m.glb
echo "== tsan: no data race"
