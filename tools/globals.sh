#!/usr/bin/env bash
# Mutable-state check: lists the mutable objects of the core library (the
# writable data, bss and thread-local symbols of libzelcore400.a, as nm sees
# them) and fails on one that is neither in the reviewed list tools/globals.txt
# nor a setting of the table ZEL_STATE (src/terrain/zeldef.h), so that a new
# loose global is a decision, not an accident.
#   tools/globals.sh           check (builds the library in ZEL_BUILD_DIR, default build)
#   tools/globals.sh --list    print every object found, in the format of the list
# Listed objects that are gone are reported but do not fail the check.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZEL_BUILD_DIR:-build}
reviewed=tools/globals.txt

if [ ! -f "$build/CMakeCache.txt" ]; then
  tools/setup.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"${ZEL_JOBS:-$(nproc)}" --target zelcore400 >/dev/null

# One line per object: "FILE NAME", FILE the source file, NAME demangled.
# Left out: read-only data (.rodata, .data.rel.ro), guard variables of local
# statics (their statics are listed), and the runtime's own objects.
found=$(nm -f sysv -C --defined-only "$build/libzelcore400.a" | awk -F'|' '
  /^Symbols from/ { file = $0; sub(/.*\[/, "", file); sub(/\.o\].*/, "", file); next }
  NF >= 7 {
    name = $1; gsub(/^ +| +$/, "", name)
    type = $4; gsub(/ /, "", type)
    sec = $7; gsub(/ /, "", sec)
    if (type != "OBJECT" && type != "TLS") next
    if (sec !~ /^\.(data|bss|tdata|tbss)/ || sec ~ /^\.data\.rel\.ro/) next
    if (name ~ /^(guard variable for |DW\.ref\.)/ || name == "std::__ioinit") next
    print file " " name
  }' | sort -u)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "$found"
  exit 0
fi

# The settings table: every X(type, name, default) entry of ZEL_STATE.
settings=$(sed -n 's/^ *X([^,]*, *\([A-Za-z_][A-Za-z0-9_]*\) *,.*/zeldef.cpp \1/p' src/terrain/zeldef.h | sort -u)
listed=$(sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$reviewed" | sort -u)
allowed=$(printf '%s\n%s\n' "$settings" "$listed" | sort -u)

unlisted=$(comm -23 <(printf '%s\n' "$found") <(printf '%s\n' "$allowed"))
gone=$(comm -13 <(printf '%s\n' "$found") <(printf '%s\n' "$listed"))
echo "mutable objects in the core library: $(printf '%s\n' "$found" | wc -l)" \
     "($(comm -12 <(printf '%s\n' "$found") <(printf '%s\n' "$settings") | wc -l) settings)"
if [ -n "$gone" ]; then
  echo "listed in $reviewed but no longer in the library (remove them from the list):"
  printf '%s\n' "$gone" | sed 's/^/  /'
fi
if [ -n "$unlisted" ]; then
  echo "FAILED: mutable objects that are not in $reviewed:"
  printf '%s\n' "$unlisted" | sed 's/^/  /'
  echo "Put each into the state structure of its module, make it const, or add it to"
  echo "$reviewed under its module with a comment saying who writes it."
  exit 1
fi
echo "every mutable object is reviewed"
