#!/usr/bin/env bash
# Soak test: the real viewer under Xvfb receives random keys, mouse motion and
# menu picks (never ESC, F10 or the main menu's last entry, "Quit") for a
# while; it must stay alive and its resident memory must stay flat.
#   tools/soak.sh [SECONDS]      (default 600; CI runs 60)
# ZEL_SOAK_SEED fixes the random sequence (default: the date), ZEL_PROGRAM the
# program (default zelmora), ZEL_BUILD_DIR the build folder (default build).
# Prints the seconds run, the events sent and the resident memory at the start
# (after the first frames), after the warm-up and at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-600}
build=${ZEL_BUILD_DIR:-build}
program=${ZEL_PROGRAM:-zelmora}

if [ -z "${ZEL_SOAK_INNER:-}" ]; then
  tools/setup.sh
  if [ ! -x "$build/$program" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j"${ZEL_JOBS:-$(nproc)}" --target "$program"
  fi
  ZEL_SOAK_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

seed=${ZEL_SOAK_SEED:-$(date +%s)}
RANDOM=$((seed % 32768))
run=$(mktemp -d /tmp/zelsoak-XXXXXX)
"$root/tools/copy_data.sh" "$run"
cd "$run"
"$root/$build/$program" > out.txt 2> err.txt &
pid=$!
stop() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
passed=""
cleanup() { stop; [ -n "$passed" ] && rm -rf "$run"; true; }  # a failed run's folder stays for a look
trap cleanup EXIT

fail() {
  local why=$*
  grep -q '^Exit\.\.\.$' "$run/out.txt" 2>/dev/null && why="$why (it was told to quit)"
  echo "soak FAILED after $(( $(date +%s) - start ))s, $events events (seed $seed): $why; run folder $run"
  tail -20 "$run/err.txt" "$run/out.txt" 2>/dev/null || true
  exit 1
}

# ZEL_SOAK_TRACE=1 prints every event with the resident memory after it.
trace() { [ -n "${ZEL_SOAK_TRACE:-}" ] && echo "$(( $(date +%s) - start ))s $(rss) kB: $*" || true; }
rss() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0; }
alive() { kill -0 "$pid" 2>/dev/null && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ]; }

events=0
start=$(date +%s)
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --pid "$pid" --name Zelmora 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && break
  alive || fail "the program ended during start-up"
  sleep 0.2
done
[ -n "$wid" ] || fail "no window appeared"
sleep 3  # the first frames sharpen the drawing step
rssStart=$(rss)

# Window position and size, read again before each event (full screen moves it).
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null || echo X=100 Y=100 WIDTH=800 HEIGHT=600)"
  WX=$X WY=$Y WW=$WIDTH WH=$HEIGHT
}
# A random point inside the window and on the 1024 x 768 screen.
inWindow() {
  local x0=$((WX < 0 ? 0 : WX)) y0=$((WY < 0 ? 0 : WY))
  local x1=$((WX + WW > 1024 ? 1024 : WX + WW)) y1=$((WY + WH > 768 ? 768 : WY + WH))
  [ $((x1 - x0)) -lt 20 ] && x0=0 x1=1024
  [ $((y1 - y0)) -lt 20 ] && y0=0 y1=768
  PX=$((x0 + 5 + RANDOM % (x1 - x0 - 10)))
  PY=$((y0 + 5 + RANDOM % (y1 - y0 - 10)))
}
# A random point in the window's upper left where a menu opened there fits on
# the screen below and right of it. A menu that does not fit is moved, the
# pointer then lies over one of its entries and the release of the opening
# click picks that entry: the main menu's last one, "Quit", near the bottom.
menuSpot() {
  local x0=$((WX < 0 ? 0 : WX)) y0=$((WY < 0 ? 0 : WY))
  local x1=$((1024 - menuW)) y1=$((768 - menuH))
  [ $((WX + WW)) -lt "$x1" ] && x1=$((WX + WW))
  [ $((WY + WH)) -lt "$y1" ] && y1=$((WY + WH))
  [ $((x1 - x0)) -lt 20 ] && x1=$((x0 + 20))
  [ $((y1 - y0)) -lt 20 ] && y1=$((y0 + 20))
  PX=$((x0 + 5 + RANDOM % (x1 - x0 - 10)))
  PY=$((y0 + 5 + RANDOM % (y1 - y0 - 10)))
}
menuW=220 menuH=600  # the main menu is 170 x 579 pixels, the shipped import root smaller
# xdotool without its complaints; a failed call (a window gone for a moment) is not fatal.
xdo() { xdotool "$@" 2>/dev/null || true; }

keys=(a b c f g h i l m n r s t u v w x y z A B C F H L M R S T V Z
      0 1 2 3 4 5 6 7 8 plus minus period comma numbersign asciicircum equal
      F1 F2 F3 F4 F5 F6 F7 F8 F9 F11 F12 Up Down Left Right Page_Up Page_Down Home End Insert)

# Viewable top-level windows other than the main one: the open menus, as
# "id x y w h" lines.
openMenus() {
  xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}' | while read -r w; do
    [ "$((w))" -eq "$wid" ] && continue
    info=$(xwininfo -id "$w" 2>/dev/null) || continue
    grep -q "IsViewable" <<<"$info" || continue
    awk -v id="$w" '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
         /Width:/ {w=$2} /Height:/ {h=$2} END {print id, x, y, w, h}' <<<"$info"
  done
}

# Opens the menu of a button at a random place and clicks a random entry,
# going into each sub-menu that opens; the main menu's last entry is never hit.
menuPick() {
  local button=$1 depth=0 seen="" id x y w h n entry last line
  picked=""
  geometry
  menuSpot
  xdo mousemove "$PX" "$PY"
  sleep 0.05
  xdo click "$button"
  sleep 0.3
  while [ $depth -lt 3 ]; do
    id=""
    while read -r line; do
      [ -z "$line" ] && continue
      case " $seen " in *" ${line%% *} "*) continue ;; esac
      read -r id x y w h <<<"$line"  # a menu that opened since the last click
    done < <(openMenus)
    [ -z "$id" ] && break
    seen="$seen $id"
    n=$(( (h + 12) / 25 )); [ "$n" -lt 1 ] && n=1
    last=$n
    # "Quit" is the last entry of the main menu, the only menu of 23 entries;
    # told by its size, not by the order of opening, since the entry under the
    # pointer can open a sub-menu as soon as the main menu shows.
    [ "$button" = 3 ] && [ "$n" -ge 20 ] && last=$((n - 1))
    [ "$last" -lt 1 ] && break
    entry=$((RANDOM % last))
    picked="$picked $entry/$n"
    xdo mousemove $((x + w / 2)) $((y + entry * h / n + h / (2 * n)))
    sleep 0.4  # a sub-menu opens while its entry is hovered
    xdo click 1
    sleep 0.3
    depth=$((depth + 1))
  done
  closeMenus && picked="$picked (closed)"
  true
}

# A menu still open (a click that only opened a sub-menu): close it with a
# click in a screen corner that no open menu covers. A menu opened near the
# bottom right is moved to fit the screen, and a fixed corner could then be
# its last entry, "Quit". True when a menu was open.
closeMenus() {
  local open corner cx cy covered
  open=$(openMenus)
  [ -n "$open" ] || return 1
  for corner in "2 2" "1021 2" "2 765" "1021 765"; do
    read -r cx cy <<<"$corner"
    covered=$(awk -v cx="$cx" -v cy="$cy" '$2 <= cx && cx < $2 + $4 && $3 <= cy && cy < $3 + $5 {print "yes"}' <<<"$open")
    [ -z "$covered" ] && break
  done
  xdo mousemove "$cx" "$cy" click 1
  sleep 0.2
}

# The newest open menu not among the ids in $1, as "id x y w h"; "" if none.
newMenu() {
  local line found=""
  while read -r line; do
    [ -z "$line" ] && continue
    case " $1 " in *" ${line%% *} "*) continue ;; esac
    found=$line
  done < <(openMenus)
  echo "$found"
}

# Hovers every entry of the open menu "$2" (never clicks), and, one level
# down, every entry of each sub-menu that opens; $1 holds the ids not to take
# for a new sub-menu.
hoverEntries() {
  local seen=$1 id x y w h n e sub
  read -r id x y w h <<<"$2"
  n=$(( (h + 12) / 25 )); [ "$n" -lt 1 ] && n=1
  for e in $(seq 0 $((n - 1))); do
    xdo mousemove $((x + w / 2)) $((y + e * h / n + h / (2 * n)))
    sleep 0.35
    [ "${3:-}" = deep ] || continue
    sub=$(newMenu "$seen $id")
    [ -n "$sub" ] && hoverEntries "$seen $id" "$sub"
    xdo mousemove $((x + w / 2)) $((y + e * h / n + h / (2 * n)))
  done
}

# Shows every menu once. The first display of a menu makes its window's
# buffers in the renderer (measured: 14 MB for the main menu, about 4 MB for
# each other menu), which then stay for the whole run: a cache of at most one
# entry per menu, filled here so that the memory measured afterwards is what
# random input adds.
warmMenus() {
  local button root
  for button in 3 1; do
    geometry
    xdo mousemove $((WX + 20)) $((WY + 20))
    sleep 0.05
    xdo click "$button"
    sleep 0.4
    root=$(newMenu "")
    [ -n "$root" ] && hoverEntries "" "$root" deep
    closeMenus || true
  done
}

# Memory settles during a warm-up (llvmpipe compiles shader variants for each
# new combination of GL state, plants and textures are built): half the run,
# at most 150 s. The resident memory after it is the reference.
warm=$((seconds / 2 > 150 ? 150 : seconds / 2))
if [ "$seconds" -ge 300 ]; then
  warmMenus
  trace "every menu shown once"
fi
quarter=$((start + warm))
rssQuarter=""
rssMax=$rssStart
while [ $(( $(date +%s) - start )) -lt "$seconds" ]; do
  alive || fail "the program ended"
  geometry
  case $((RANDOM % 10)) in
    0 | 1 | 2 | 3)
      inWindow
      key=${keys[$((RANDOM % ${#keys[@]}))]}
      xdo mousemove "$PX" "$PY" key --window "$wid" "$key" 2>/dev/null
      trace "key $key"
      ;;
    4 | 5 | 6)
      for _ in 1 2 3 4; do inWindow; xdo mousemove "$PX" "$PY"; sleep 0.02; done
      ;;
    7 | 8) menuPick 3; trace "menu 3 $picked" ;;
    9) menuPick 1; trace "menu 1 $picked" ;;
  esac
  events=$((events + 1))
  r=$(rss)
  [ "$r" -gt "$rssMax" ] && rssMax=$r
  if [ -z "$rssQuarter" ] && [ "$(date +%s)" -ge "$quarter" ]; then rssQuarter=$r; fi
  sleep 0.05
done
alive || fail "the program ended"
rssEnd=$(rss)
[ -n "$rssQuarter" ] || rssQuarter=$rssStart
echo "soak: $(( $(date +%s) - start ))s, $events events, seed $seed;" \
     "VmRSS start ${rssStart} kB, after ${warm}s ${rssQuarter} kB, end ${rssEnd} kB, peak ${rssMax} kB"
# Flat: after the warm-up a run of 5 minutes or more grows by at most a
# twentieth plus 16 MB; a shorter run, still warming up, by a quarter plus 32 MB.
if [ "$seconds" -ge 300 ]; then
  limit=$((rssQuarter + rssQuarter / 20 + 16384))
else
  limit=$((rssQuarter + rssQuarter / 4 + 32768))
fi
[ "$rssEnd" -le "$limit" ] || fail "resident memory grew from ${rssQuarter} kB to ${rssEnd} kB"
echo "soak passed"
passed=1
