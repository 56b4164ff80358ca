#!/usr/bin/env bash
# Regenerates the pictures of the "Exporting" section (docs/exporting.md) from the
# shipped island script: docs/images/export_height.png (the 16-bit height map
# stretched to 8 bits for display), export_color.png, export_normal.png and
# export_island.png (the island in the viewer, under Xvfb).
# Usage: tools/make_export_images.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program="$PWD/$build/zelmora"
[ -x "$program" ] || { echo "no program at $program; build it first" >&2; exit 1; }
out="$PWD/docs/images"
data="$PWD/data"
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
env -u DISPLAY "$program" --batch --data "$data" --run zm_island.txt ISLAND >/dev/null
convert island_height.png -auto-level -depth 8 "$out/export_height.png"
cp island_color.png "$out/export_color.png"
cp island_normal.png "$out/export_normal.png"
timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" "$program" --data "$data" \
  --run zm_island.txt ISLAND --screenshot "$out/export_island.png" >/dev/null
echo "wrote docs/images/export_{height,color,normal,island}.png"
