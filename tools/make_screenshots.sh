#!/usr/bin/env bash
# Regenerates docs/images/zelmora.png (the start-up view),
# docs/images/env_<preset>.png (the start-up land with each environment preset
# applied) and the 3D erosion pictures (erosion_*.png; the height-map ones come
# from the GL tests), drawn by the real program under Xvfb.
# Usage: tools/make_screenshots.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program="$PWD/$build/zelmora"
[ -x "$program" ] || { echo "no program at $program; build it first" >&2; exit 1; }
out="$PWD/docs/images"
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Run in a copy of data/ so the log the program writes stays out of the tree.
cp data/* "$scratch"/
cd "$scratch"
timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" "$program" --screenshot "$out/zelmora.png" >/dev/null
echo "wrote docs/images/zelmora.png"
for preset in DEFAULT SNOW LAVA GRASS NITE SUNSET MOONLITE CUSTOM MARS UNREAL; do
  name=$(echo "$preset" | tr 'A-Z' 'a-z')
  timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" "$program" \
    --run zm_env.txt "${preset}_ENVIRONMENT" --screenshot "$out/env_$name.png" >/dev/null
  echo "wrote docs/images/env_$name.png"
done
for shot in "erosion_3d_before zm_generation.txt MOUNTAIN_RANGE" "erosion_3d_after zm_generation.txt ERODED_RANGE" \
            "erosion_rain_startup zm_filters.txt RAIN_EROSION"; do
  set -- $shot
  timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" "$program" --run "$2" "$3" --screenshot "$out/$1.png" >/dev/null
  echo "wrote docs/images/$1.png"
done
