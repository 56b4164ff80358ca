#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   tools/fuzz.sh [SECONDS] [TARGET...]    (default 60 s each; targets script tga import heightmap check)
# The seed corpus is made from the shipped files of data/ (tools/data-files.txt) plus the inputs kept
# in tests/fuzz/corpus/TARGET/ (every input that once crashed, and for heightmap
# small exports of each map form with their side files); the corpus the
# fuzzer grows stays in build-fuzz/corpus/TARGET/. A crash leaves its input in
# build-fuzz/crashes/ and makes the script fail. ZEL_FUZZ_JOBS runs parallel workers.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tools/setup.sh
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(script tga import heightmap check)
build=${ZEL_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${ZEL_JOBS:-$(nproc)}
workers=${ZEL_FUZZ_JOBS:-1}

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DZEL_FUZZ=ON -DZEL_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}"

# Seeds of the script target: each shipped script file from every line that
# may name a script (the target runs the script its first token names).
seed_scripts() {
  local dir=$1 f line name shipped
  shipped=$(mktemp -d)
  tools/copy_data.sh "$shipped" 'zm_*.txt'
  for f in "$shipped"/zm_*.txt; do
    grep -n '^[A-Z_]\+$' "$f" | while IFS=: read -r line name; do
      case $name in END|END_DM|ENDSCRIPT) continue ;; esac
      tail -n +"$line" "$f" > "$dir/$(basename "$f" .txt)-$name"
    done
  done
  rm -rf "$shipped"
}

# Seeds of the checker target: each shipped script file whole, and once per
# script it names with that script chosen ("@NAME" on the first line).
seed_checks() {
  local dir=$1 f name shipped
  shipped=$(mktemp -d)
  tools/copy_data.sh "$shipped" 'zm_*.txt'
  for f in "$shipped"/zm_*.txt; do
    cp "$f" "$dir/"
    grep '^[A-Z_]\+$' "$f" | sort -u | while read -r name; do
      case $name in END|END_DM|ENDSCRIPT) continue ;; esac
      { echo "@$name"; cat "$f"; } > "$dir/$(basename "$f" .txt)-$name"
    done
  done
  rm -rf "$shipped"
}

status=0
mkdir -p "$build/crashes"
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  seeds=$build/seeds/$t
  rm -rf "$seeds" && mkdir -p "$corpus" "$seeds"
  case $t in
    script) seed_scripts "$seeds" ;;
    tga) tools/copy_data.sh "$seeds" '*.tga' ;;
    import) tools/copy_data.sh "$seeds" importree.txt ;;
    heightmap) tools/copy_data.sh "$seeds" '*.tga' ;;  # no map: each is refused at its first bytes
    check) seed_checks "$seeds" ;;
  esac
  [ -d "tests/fuzz/corpus/$t" ] && cp tests/fuzz/corpus/"$t"/* "$seeds/" 2>/dev/null || true
  # Scripts name textures relative to the working folder: run beside copies of the shipped data.
  work=$build/work/$t
  rm -rf "$work" && tools/copy_data.sh "$work"
  parallel=()
  [ "$workers" -gt 1 ] && parallel=(-jobs="$workers" -workers="$workers")
  echo "== fuzz_$t for ${seconds}s"
  if ! (cd "$work" && TMPDIR="$root/$work" "$root/$build/tests/fuzz/fuzz_$t" \
          -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=262144 \
          -print_final_stats=1 "${parallel[@]}" \
          -artifact_prefix="$root/$build/crashes/$t-" "$root/$corpus" "$root/$seeds" \
          > "$root/$build/fuzz_$t.log" 2>&1); then
    echo "fuzz_$t FAILED: see $build/fuzz_$t.log and $build/crashes/"
    tail -40 "$build/fuzz_$t.log"
    status=1
  fi
  cat "$work"/fuzz-*.log >> "$build/fuzz_$t.log" 2>/dev/null || true  # parallel workers log apart
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$build/fuzz_$t.log" | tail -2 || true
  grep -Eo 'cov: [0-9]+ ft: [0-9]+ corp: [0-9/]+[a-zA-Z]*' "$build/fuzz_$t.log" | tail -1 || true
done
exit $status
