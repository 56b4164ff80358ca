#!/usr/bin/env bash
# Mutable-state check: lists the mutable objects (the writable data, bss and
# thread-local symbols, as nm sees them) of the two layers of the program and
# fails on one that is not reviewed, so that a new loose global is a decision,
# not an accident:
#   the core library libzelcore.a      against tools/globals.txt and the
#                                      settings of ZEL_STATE (src/terrain/zeldef.h);
#   the GL layer libzelgl.a and        against tools/globals-gl.txt.
#   the program's main.cpp
#   tools/globals.sh           check (builds the program in ZEL_BUILD_DIR, default build)
#   tools/globals.sh --list    print every object found, each layer in the format of its list
# Listed objects that are gone are reported but do not fail the check. Each
# check first plants objects of every kind in a scratch file and fails unless
# the scanner finds exactly those, so a scanner that sees nothing cannot pass.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZEL_BUILD_DIR:-build}

if [ ! -f "$build/CMakeCache.txt" ]; then
  tools/setup.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"${ZEL_JOBS:-$(nproc)}" --target zelmora >/dev/null
main_object=$(find "$build/CMakeFiles/zelmora.dir" -name main.cpp.o | head -n 1)
if [ -z "$main_object" ]; then
  echo "FAILED: no object file of src/app/main.cpp under $build/CMakeFiles/zelmora.dir"
  exit 1
fi

# One line per object: "FILE NAME", FILE the source file, NAME demangled.
# Left out: read-only data (.rodata, .data.rel.ro), guard variables of local
# statics (their statics are listed), and the runtime's own objects.
mutable_objects() {
  nm -f sysv -C --defined-only "$@" | awk -F'|' '
    /^Symbols from/ {
      file = $0; sub(/^Symbols from /, "", file); sub(/:$/, "", file)
      if (file ~ /\[/) { sub(/.*\[/, "", file); sub(/\]$/, "", file) }
      sub(/.*\//, "", file); sub(/\.o$/, "", file)
      next
    }
    NF >= 7 {
      name = $1; gsub(/^ +| +$/, "", name)
      type = $4; gsub(/ /, "", type)
      sec = $7; gsub(/ /, "", sec)
      if (type != "OBJECT" && type != "TLS") next
      if (sec !~ /^\.(data|bss|tdata|tbss)/ || sec ~ /^\.data\.rel\.ro/) next
      if (name ~ /^(guard variable for |DW\.ref\.)/ || name == "std::__ioinit") next
      print file " " name
    }' | sort -u
}

# The scanner must see what it is there to catch: a planted global, file
# static, function static and thread-local object (not the constant), in an
# archive as in a plain object file. Fails the check when it does not.
self_test() {
  local tmp cxx got want
  tmp=$(mktemp -d)
  cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
  cat >"$tmp/zelplanted_gl.cpp" <<'CPP'
int zelPlantedGlobal;
static int zelPlantedStatic;
thread_local int zelPlantedLocal;
extern const int zelPlantedConst = 3;
int zelPlantedNext() {
  static int calls;
  return ++calls + zelPlantedStatic++ + zelPlantedLocal++ + zelPlantedConst;
}
CPP
  "${cxx:-c++}" -O2 -c "$tmp/zelplanted_gl.cpp" -o "$tmp/zelplanted_gl.cpp.o"
  ar rcs "$tmp/libzelplanted.a" "$tmp/zelplanted_gl.cpp.o"
  want=$(printf 'zelplanted_gl.cpp %s\n' zelPlantedGlobal zelPlantedLocal zelPlantedStatic \
         'zelPlantedNext()::calls' | sort)
  for got in "$(mutable_objects "$tmp/libzelplanted.a")" "$(mutable_objects "$tmp/zelplanted_gl.cpp.o")"; do
    if [ "$got" != "$want" ]; then
      echo "FAILED: the scanner does not see planted objects as it should; it found:"
      printf '%s\n' "${got:-(nothing)}" | sed 's/^/  /'
      rm -rf "$tmp"
      exit 1
    fi
  done
  rm -rf "$tmp"
}

# The names of a reviewed list, comments and blank lines left out.
listed_in() { sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$1" | sort -u; }

self_test
core_found=$(mutable_objects "$build/libzelcore.a")
gl_found=$(mutable_objects "$build/libzelgl.a" "$main_object")

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "$core_found"
  printf '\n# GL layer (tools/globals-gl.txt)\n'
  printf '%s\n' "$gl_found"
  exit 0
fi

# The settings table: every X(type, name, default) entry of ZEL_STATE.
settings=$(sed -n 's/^ *X([^,]*, *\([A-Za-z_][A-Za-z0-9_]*\) *,.*/zeldef.cpp \1/p' src/terrain/zeldef.h | sort -u)

failed=0
# check LAYER FOUND LIST ALLOWED_EXTRA: compares what a layer holds with its list.
check() {
  local layer=$1 found=$2 reviewed=$3 extra=$4
  local listed allowed unlisted gone
  listed=$(listed_in "$reviewed")
  allowed=$(printf '%s\n%s\n' "$extra" "$listed" | sed '/^$/d' | sort -u)
  unlisted=$(comm -23 <(printf '%s\n' "$found") <(printf '%s\n' "$allowed"))
  gone=$(comm -13 <(printf '%s\n' "$found") <(printf '%s\n' "$listed"))
  local count settings_note=""
  count=$(printf '%s\n' "$found" | sed '/^$/d' | wc -l)
  if [ -n "$extra" ]; then
    settings_note=" ($(comm -12 <(printf '%s\n' "$found") <(printf '%s\n' "$extra") | wc -l) settings)"
  fi
  echo "mutable objects in the $layer: $count$settings_note"
  if [ -n "$gone" ]; then
    echo "listed in $reviewed but no longer in the $layer (remove them from the list):"
    printf '%s\n' "$gone" | sed 's/^/  /'
  fi
  if [ -n "$unlisted" ]; then
    echo "FAILED: mutable objects of the $layer that are not in $reviewed:"
    printf '%s\n' "$unlisted" | sed 's/^/  /'
    echo "Put each into the state structure of its module, make it const, or add it to"
    echo "$reviewed under its module with a comment saying who writes it."
    failed=1
  fi
}

check "core library" "$core_found" tools/globals.txt "$settings"
check "GL layer" "$gl_found" tools/globals-gl.txt ""
[ "$failed" = 0 ] || exit 1
echo "every mutable object is reviewed"
