#!/usr/bin/env bash
# The Debian package of this build: made by cpack, checked by lintian (no
# error, no warning), unpacked into a scratch root, its zelmora runs a shipped
# script in batch mode from an empty folder (finding the shipped data by
# itself) and writes the script's exports; every library it depends on is a
# package that is installed here; each program has its manual page.
# Usage: tests/package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelpkg.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/zelmora_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
command -v lintian >/dev/null || { echo "lintian is missing (tools/setup.sh installs it)"; exit 1; }
lintian --fail-on error,warning "$deb" >"$scratch/lintian.txt" 2>&1 ||
  { echo "lintian found faults in the package:"; cat "$scratch/lintian.txt"; exit 1; }
dpkg-deb -x "$deb" "$scratch/root"
for f in usr/bin/zelmora usr/bin/zelmora-medium usr/bin/zelmora-small usr/share/zelmora/zm_main.txt \
         usr/share/zelmora/terrain.tga usr/share/doc/zelmora/README.md usr/share/doc/zelmora/copyright \
         usr/share/doc/zelmora/changelog.gz; do
  [ -e "$scratch/root/$f" ] || { echo "missing in the package: $f"; exit 1; }
done
# Each manual page is its program's --help text: every option it lists is there.
for p in zelmora zelmora-medium zelmora-small; do
  page="$scratch/root/usr/share/man/man1/$p.1.gz"
  [ -e "$page" ] || { echo "missing in the package: the manual page of $p"; exit 1; }
  for option in $("$scratch/root/usr/bin/$p" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    zcat "$page" | grep -qF -- "${option//-/\\-}" || { echo "the manual page of $p lacks $option"; exit 1; }
  done
done
# Every dependency (one of each group of alternatives) is an installed package.
dpkg-deb -f "$deb" Depends | tr ',' '\n' | while read -r group; do
  ok=no
  for alt in $(echo "$group" | tr '|' '\n' | sed 's/(.*)//'); do
    dpkg-query -W -f='${Status}' "$alt" 2>/dev/null | grep -q "install ok installed" && ok=yes
  done
  [ "$ok" = yes ] || { echo "dependency not installed: $group"; exit 1; }
done
mkdir "$scratch/work"
cd "$scratch/work"
env -u DISPLAY "$scratch/root/usr/bin/zelmora" --batch --run zm_island.txt ISLAND >/dev/null 2>"$scratch/err" ||
  { echo "zelmora --batch failed:"; cat "$scratch/err"; exit 1; }
for f in island_height.png island_height.png.json island.glb island.obj; do
  [ -s "$f" ] || { echo "the packaged zelmora did not write $f"; exit 1; }
done
"$scratch/root/usr/bin/zelmora" --version
echo "the package installs and runs"
