#!/usr/bin/env bash
# Guards the jobs setting of tools/run.sh: it builds with ZEL_JOBS jobs, as
# tools/test.sh does, refuses a setting that is not a whole number, and
# starts the program it built in data/ also from a build folder given by an
# absolute path. cmake, the package tools and the program are stand-ins that
# record how they were called, so nothing is built, installed or shown.
# Usage: tests/tools_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zeltools.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/build"
calls="$scratch/calls"
stub() {  # stub NAME BODY: a command on PATH before the real one
  printf '#!/bin/sh\n%s\n' "$2" >"$scratch/bin/$1"
  chmod +x "$scratch/bin/$1"
}
stub cmake "echo \"cmake \$*\" >>'$calls'"
stub dpkg-query "echo 'install ok installed'"
for tool in sudo apt-get npm; do stub "$tool" "echo \"$tool \$*\" >>'$calls'; exit 1"; done
stub_program="echo \"program in \$(pwd): \$*\" >>'$calls'"
printf '#!/bin/sh\n%s\n' "$stub_program" >"$scratch/build/zelmora"
chmod +x "$scratch/build/zelmora"
fail() { echo "$1"; echo "calls:"; cat "$calls" 2>/dev/null || true; exit 1; }

run() {  # run JOBS ARGS...: tools/run.sh with that ZEL_JOBS (unset when empty)
  local jobs=$1
  shift
  : >"$calls"
  if [ -n "$jobs" ]; then
    env PATH="$scratch/bin:$PATH" ZEL_JOBS="$jobs" ZEL_BUILD_DIR="$scratch/build" "$source_dir/tools/run.sh" "$@"
  else
    env -u ZEL_JOBS PATH="$scratch/bin:$PATH" ZEL_BUILD_DIR="$scratch/build" "$source_dir/tools/run.sh" "$@"
  fi
}

run 3 --version >"$scratch/out" 2>&1 || fail "tools/run.sh with ZEL_JOBS=3 failed: $(cat "$scratch/out")"
grep -qx "cmake --build $scratch/build -j3 --target zelmora" "$calls" || fail "the build did not take ZEL_JOBS=3"
grep -qx "program in $source_dir/data: --version" "$calls" || fail "the program did not start in data/"
run "" >"$scratch/out" 2>&1 || fail "tools/run.sh without ZEL_JOBS failed: $(cat "$scratch/out")"
grep -qx "cmake --build $scratch/build -j$(nproc) --target zelmora" "$calls" || fail "the default is not every core"
for bad in 0 -2 abc "4 --target all" "2;true"; do
  if run "$bad" >"$scratch/out" 2>&1; then fail "ZEL_JOBS='$bad' was taken"; fi
  grep -q "ZEL_JOBS must be a whole number" "$scratch/out" || fail "ZEL_JOBS='$bad': no clear message"
  ! grep -q "^cmake" "$calls" || fail "ZEL_JOBS='$bad' reached cmake"
done
echo "tools/run.sh takes the jobs setting"
