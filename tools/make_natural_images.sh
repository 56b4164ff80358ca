#!/usr/bin/env bash
# Regenerates the pictures of the natural landscapes (docs/natural-land.md),
# drawn by the real program under Xvfb:
#  - docs/images/natural_<script>.png: each script of zm_natural.txt, by --run,
#    in the start-up view;
#  - natural_rivers_map.png: the height-map view (F11) of ALPINE_RANGE with
#    the river network shown ("HeightMapRivers on" in a Landform section).
# Usage: tools/make_natural_images.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${ZEL_SHOTS_DISPLAY:-}" ]; then
  ZEL_SHOTS_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi
build=${1:-build}
program="$PWD/$build/zelmora"
[ -x "$program" ] || { echo "no program at $program; build it first" >&2; exit 1; }
out="$PWD/docs/images"
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Run in a copy of data/ so the log the program writes stays out of the tree.
tools/copy_data.sh "$scratch"
printf 'RIVERS_ON\nLandform\nHeightMapRivers on\nEND\nENDSCRIPT\n' >"$scratch/rivers_on.txt"
cd "$scratch"

for script in ALPINE_RANGE NATURAL_ISLAND CANYON_PLATEAU ROLLING_HILLS BADLANDS MOUNTAIN_FRONT; do
  name=$(echo "$script" | tr 'A-Z' 'a-z')
  timeout 300 "$program" --run zm_natural.txt "$script" --screenshot "$out/natural_$name.png" >/dev/null
  echo "wrote docs/images/natural_$name.png"
done

# The height map: F11 once the window shows its first tick; the picture 150 ticks later.
timeout 300 "$program" --run zm_natural.txt ALPINE_RANGE --run rivers_on.txt RIVERS_ON --frames 150 \
  --screenshot "$out/natural_rivers_map.png" >/dev/null &
pid=$!
window=""
for _ in $(seq 400); do
  window=$(xdotool search --name '^Zelmora v2[.]0.*Cam: ' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "no window for the river map" >&2; kill "$pid"; exit 1; }
xdotool mousemove --window "$window" 400 300
xdotool key F11
wait "$pid"
echo "wrote docs/images/natural_rivers_map.png"
