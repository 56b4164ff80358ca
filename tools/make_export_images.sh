#!/usr/bin/env bash
# Regenerates the pictures of the "Exporting" section (docs/exporting.md) from the
# shipped island script: docs/images/export_height.png (the 16-bit height map
# stretched to 8 bits for display), export_color.png, export_normal.png and
# export_island.png (the island in the viewer, under Xvfb), and the figures
# of the side-file example ("min_height": ..., "max_height": ..., "height_step":
# ...) in the page that shows it (README.md or docs/*.md).
# Usage: tools/make_export_images.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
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
# The example's three figures, as the fresh side file writes them.
figure() { sed -n "s/.*\"$1\": *\([-0-9.eE+]*\).*/\1/p" island_height.png.json; }
min=$(figure min_height) max=$(figure max_height) step=$(figure height_step)
for page in "$root"/README.md "$root"/docs/*.md; do
  [ -f "$page" ] || continue
  sed -i -E "s/(\"min_height\": *)[-0-9.eE+]+(, *\"max_height\": *)[-0-9.eE+]+(, *\"height_step\": *)[-0-9.eE+]+/\1$min\2$max\3$step/" "$page"
done
cp island_normal.png "$out/export_normal.png"
timeout 300 xvfb-run -a -s "-screen 0 1024x768x24" "$program" --data "$data" \
  --run zm_island.txt ISLAND --screenshot "$out/export_island.png" >/dev/null
echo "wrote docs/images/export_{height,color,normal,island}.png and the side-file figures ($min, $max, $step)"
