#!/usr/bin/env bash
# Regenerates the README pictures that the running program can make by itself,
# drawn by the real program under Xvfb:
#  - docs/images/zelmora.png (the start-up view) and env_<preset>.png (the
#    start-up land with each environment preset applied, by --run);
#  - the pictures made with keys: the information text ('i'), the edit pointer
#    (INSERT and the area keys), the height map (F11, with and without shadows)
#    and the plants (a script of tools/screenshots.txt keeps one kind, F2 grows
#    it, the camera strafes right and zooms in);
#  - the 3D erosion pictures erosion_*.png, by --run (the height-map ones come
#    from the GL tests).
# The program takes each picture itself (--screenshot) after a fixed number of
# ticks; the keys are sent as soon as its window shows its first tick.
# Usage: tools/make_screenshots.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${ZEL_SHOTS_DISPLAY:-}" ]; then
  # One private X server for every run, so the keys reach the program.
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
cp tools/screenshots.txt "$scratch"/
cd "$scratch"

timeout 300 "$program" --screenshot "$out/zelmora.png" >/dev/null
echo "wrote docs/images/zelmora.png"
for preset in DEFAULT SNOW LAVA GRASS NITE SUNSET MOONLITE CUSTOM MARS UNREAL; do
  name=$(echo "$preset" | tr 'A-Z' 'a-z')
  timeout 300 "$program" --run zm_env.txt "${preset}_ENVIRONMENT" --screenshot "$out/env_$name.png" >/dev/null
  echo "wrote docs/images/env_$name.png"
done
for shot in "erosion_3d_before zm_generation.txt MOUNTAIN_RANGE" "erosion_3d_after zm_generation.txt ERODED_RANGE" \
            "erosion_rain_startup zm_filters.txt RAIN_EROSION"; do
  set -- $shot
  timeout 300 "$program" --run "$2" "$3" --screenshot "$out/$1.png" >/dev/null
  echo "wrote docs/images/$1.png"
done

# repeat N KEY: the key name N times.
repeat() { for _ in $(seq "$1"); do printf '%s ' "$2"; done; }

# shoot NAME "KEYS" [OPTIONS...]: starts the program, sends the keys with the
# pointer parked at the window centre (where it does not turn the view) and
# lets the program save the picture 150 ticks (6 s) after start-up.
shoot() {
  local name=$1 keys=$2 window="" pid
  shift 2
  timeout 300 "$program" "$@" --frames 150 --screenshot "$out/$name.png" >/dev/null &
  pid=$!
  for _ in $(seq 200); do
    window=$(xdotool search --name '^Zelmora v2[.]0.*Cam: ' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || { echo "no window for $name" >&2; kill "$pid"; exit 1; }
  xdotool mousemove --window "$window" 400 300
  xdotool key --delay 20 $keys
  wait "$pid"
  echo "wrote docs/images/$name.png"
}

closer="$(repeat 30 Right) $(repeat 60 plus)"
shoot overlay_info "i"
shoot overlay_pointer "Insert $(repeat 10 m) $(repeat 10 M) $(repeat 60 plus)"
shoot hmap_shadows "F11"
shoot hmap_water "r F11"
shoot plants_pines "F2 $closer" --run screenshots.txt PINES_ONLY
shoot plants_trees "F2 $closer" --run screenshots.txt TREES_ONLY
shoot plants_conifers "F2 $closer" --run screenshots.txt CONIFERS_ONLY
shoot plants_lilies "F2 $closer" --run screenshots.txt LILIES_ONLY
