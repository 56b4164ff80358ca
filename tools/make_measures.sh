#!/usr/bin/env bash
# Measures the lands named in the measures table of docs/natural-land.md again
# and writes the table's rows anew. The table lies between the lines
#   <!-- measures: FILE SCRIPT...; FILE SCRIPT... -->   and   <!-- end of measures -->
# and the first line names what is measured; each script runs with
# build/tools/zelmeasure in a copy of the shipped data/ (so nothing is
# written into the checkout). The batch test DocMeasures fails while the
# rows differ from what zelmeasure prints; run this and commit the page.
# Usage: tools/make_measures.sh [BUILD_DIR]   (default build; zelmeasure built when stale)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
page=docs/natural-land.md
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${ZEL_JOBS:-4}" --target zelmeasure >/dev/null
measure=$root/$build/tools/zelmeasure

list=$(sed -n 's/^<!-- measures: \(.*\) -->$/\1/p' "$page")
[ -n "$list" ] || { echo "no '<!-- measures: ... -->' line in $page" >&2; exit 1; }
grep -qx '<!-- end of measures -->' "$page" || { echo "no '<!-- end of measures -->' line in $page" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tools/copy_data.sh "$scratch"
rows=$scratch/rows.md
printf '| Script | axis | tau | spectrum | hypsometric |\n|---|---|---|---|---|\n' >"$rows"
first=1
IFS=';' read -ra groups <<<"$list"
for group in "${groups[@]}"; do
  read -ra words <<<"$group"
  note=""
  [ "$first" = 1 ] || note="(${words[0]})"
  (cd "$scratch" && "$measure" --markdown "$note" "${words[@]}") >>"$rows"
  first=0
done

# The page with the lines between the markers replaced by the new rows.
awk -v rows="$rows" '
  /^<!-- measures: / { print; while ((getline line < rows) > 0) print line; skip = 1; next }
  /^<!-- end of measures -->$/ { skip = 0 }
  !skip { print }' "$page" >"$scratch/page.md"
cp "$scratch/page.md" "$page"
echo "wrote the measures table of $page:"
cat "$rows"
