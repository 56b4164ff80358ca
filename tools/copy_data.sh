#!/usr/bin/env bash
# Copies the shipped files of data/ (those listed in tools/data-files.txt, and
# nothing else a run may have left there) into the folder DEST.
#   tools/copy_data.sh DEST [PATTERN]   (PATTERN, e.g. 'zm_*.txt': only matching names)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dest=$1
pattern=${2:-*}
mkdir -p "$dest"
while IFS= read -r name; do
  case $name in ''|'#'*) continue ;; esac
  # shellcheck disable=SC2254
  case $name in $pattern) cp "$root/data/$name" "$dest/" ;; esac
done < "$root/tools/data-files.txt"
