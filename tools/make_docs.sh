#!/usr/bin/env bash
# Makes every picture and figure of the documentation again from the program
# as it is now, in the order that leaves each picture with its own maker:
#  1. the pictures the GL tests draw (ZEL_SAVE_IMAGES): the 3D view, fog, the
#     overlays, the height maps, the erosion height maps;
#  2. tools/make_screenshots.sh: the pictures the running viewer takes of
#     itself (start-up view, presets, erosion views, and those made with keys,
#     replacing the GL tests' framing of them);
#  3. tools/make_export_images.sh: the island's maps and view and the
#     side-file figures of its example;
#  4. tools/make_natural_images.sh and tools/make_measures.sh: the natural
#     landscapes' pictures and their measures table.
# tools/test.sh fails while a committed picture or figure differs from what
# its command makes; run this, look at the pictures, and commit docs/.
# Usage: tools/make_docs.sh [BUILD_DIR]   (default build; built when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -x "$build/tests/zelgltests" ] || [ ! -x "$build/zelmora" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"${ZEL_JOBS:-$(nproc)}" --target zelmora zelgltests
fi
ZEL_SAVE_IMAGES="$PWD/docs/images" xvfb-run -a -s "-screen 0 1024x768x24" \
  "$build/tests/zelgltests" --gtest_filter='GlSceneTest.*' >/dev/null
echo "wrote the pictures of the GL tests"
tools/make_screenshots.sh "$build"
tools/make_export_images.sh "$build"
tools/make_natural_images.sh "$build"
tools/make_measures.sh "$build"
