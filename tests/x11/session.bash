# Sourced by the window tests that drive the editor (vorn_editortest): a temporary folder tree
# with the installed data, the X server (and the window manager when asked for), the program's
# log, the tally of checks (with one of its own at the end: no list of recently used files
# written), the helpers that find windows and read the program's state, and the Save as step.
# Sets builddir, here, prog, artefacts, root, log, screen; the test sets main and PROG_PID.
builddir=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prog="$builddir/tests/vorn_editortest"
artefacts="$builddir/tests/x11-artefacts"
mkdir -p "$artefacts"

root=$(mktemp -d)
mkdir -p "$root/etc/opt/rudorodev" "$root/tmp" "$root/out" "$root/fb" "$root/home/data" "$root/home/config"
# The tool bar's pictures and the encoding tables, so the screenshots show the windows as
# installed.
mkdir -p "$root/opt/rudorodev" && cp -r "$here/../../data/icons" "$here/../../data/enc" "$root/opt/rudorodev/"
export HOME="$root/home" XDG_DATA_HOME="$root/home/data" XDG_CONFIG_HOME="$root/home/config"
export XVFB_ARGS="-fbdir $root/fb"
screen="$root/fb/Xvfb_screen0"
. "$here/xvfb.bash"

log="$root/program.log"
PROG_PID=""
passed=0
failed=0
cleanup() {
  if [ -n "$PROG_PID" ]; then kill "$PROG_PID" 2>/dev/null; wait "$PROG_PID" 2>/dev/null; fi
  stop_xvfb
  rm -rf "$root"
}
trap cleanup EXIT
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what"
  fi
}
finish() {
  # The toolkit's file boxes write no list of recently used files for the program.
  if [ -n "$(find "$HOME" -name '*recently-used*' 2>/dev/null)" ]; then
    failed=$((failed + 1))
    echo "FAILED: a list of recently used files was written: $(find "$HOME" -name '*recently-used*')"
  fi
  if grep -q "ERROR: AddressSanitizer\|runtime error:" "$log" 2>/dev/null; then
    failed=$((failed + 1))
    echo "FAILED: sanitizer report"
  fi
  if [ "$failed" -ne 0 ]; then
    echo "--- program output"
    cat "$log"
  fi
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}
abort() {
  failed=$((failed + 1))
  echo "FAILED: $*"
  finish
}
# The first visible window whose name matches, waited for up to $2 tenths of a second.
waitwindow() {
  local w="" i
  for ((i = 0; i < $2; i++)); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$w" ] && break
    kill -0 "$PROG_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "$w"
}
# Waits up to ten seconds for the visible window of that name to go.
waitgone() {
  local i
  for i in {1..100}; do
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}
# Starts the program with FONT, waits for its main window (main) and its state, and aborts unless
# the font opened: openwith FONT.
openwith() {
  "$prog" "$root" "$1" >"$log" 2>&1 &
  PROG_PID=$!
  main=$(waitwindow '^Vorn light 3\.2  -  ' 1200)
  [ -n "$main" ] || abort "no main window with $1 open"
  readstate || abort "no state from the program"
  [ "$(value fontopen)" = "1" ] || abort "$1 did not open"
}
# Puts the palette and the map window aside, away from the glyph view (the map window at its
# smallest: under a window manager the glyph fills the maximised window), and sets palette and
# menuh, the height of the main window's frame above its form (menu and tool bars).
putaside() {
  palette=$(value palette)
  xdotool windowmove "$palette" 980 940
  xdotool windowsize "$(value mapwindow)" 230 230
  xdotool windowmove "$(value mapwindow)" 1010 100
  sleep 0.3
  menuh=$(($(xwininfo -id "$main" | awk '/^  Height:/ {print $2}') - $(value formheight)))
}
# Keeps the whole screen, once the program has drawn, as <artefacts>/FILE: screenshot FILE.
screenshot() {
  sleep 0.5
  /usr/bin/python3 "$here/xwdtool.py" png "$screen" "$artefacts/$1"
}
# Chooses the file NAME of the home folder in the real file box titled TITLE: choosefile TITLE
# NAME. Alt+Home, then only the name is typed: a path typed whole races the location entry's
# completion.
choosefile() {
  local box
  box=$(waitwindow "^$1\$" 100)
  [ -n "$box" ] || abort "no file box '$1'"
  timeout 10 xdotool windowfocus --sync "$box" >/dev/null 2>&1
  xdotool key alt+Home
  sleep 0.5
  xdotool key ctrl+l
  xdotool type --delay 20 "$2"
  xdotool key Return
  waitgone "^$1\$" || abort "the file box '$1' stayed"
  sleep 0.5
}
# Asks the program for its state (F12 in the main window) and waits for the file.
readstate() {
  rm -f "$root/state.txt"
  timeout 10 xdotool windowfocus --sync "$main" >/dev/null 2>&1
  xdotool key F12
  local i
  for i in {1..100}; do
    if [ -f "$root/state.txt" ]; then
      loadstate
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# The state file read once into STATE (the first line of each name counts): value is then a
# lookup, not a pipe of three programs per value, which a window test asks for hundreds of times.
declare -A STATE
loadstate() {
  local k v
  STATE=()
  while IFS='=' read -r k v; do
    [ -n "$k" ] && [ -z "${STATE[$k]+set}" ] && STATE[$k]=$v
  done <"$root/state.txt"
}
value() { printf '%s\n' "${STATE[$1]-}"; }
# The size of a window as the X server has it: WIDTHxHEIGHT.
windowsize() { xwininfo -id "$1" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w "x" h}'; }
# The top-left corner of a window on the screen: X,Y.
placeof() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x "," y}'; }
# The window manager's frame around a window: its parent below the root window (the window
# itself without a manager).
frameof() {
  local w=$1 p rootid
  rootid=$(xwininfo -root | awk '/Window id:/ {print $4; exit}')
  while :; do
    p=$(xwininfo -tree -id "$w" 2>/dev/null | awk '/Parent window id:/ {print $4}')
    [ -z "$p" ] || [ "$((p))" = "$((rootid))" ] && break
    w=$p
  done
  echo "$((w))"
}
# Drags a window by the middle of its title bar, DX and DY pixels, with the mouse as a user
# does: dragtitle WINDOW DX DY.
dragtitle() {
  local w=$1 dx=$2 dy=$3 f fx fy cx cy x y i
  f=$(frameof "$w")
  IFS=, read -r fx fy <<<"$(placeof "$f")"
  IFS=, read -r cx cy <<<"$(placeof "$w")"
  x=$((cx + $(xwininfo -id "$w" | awk '/^  Width:/ {print $2}') / 2))
  y=$(((fy + cy) / 2))
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((x + dx * i / 10)) $((y + dy * i / 10))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.5
}
# The window's map state: IsViewable, IsUnMapped.
mapstate() { xwininfo -id "$1" | awk '/Map State:/ {print $3}'; }
# The real Save file box, once it shows, takes PATH typed into its name field and Return:
# typeintosavebox PATH.
typeintosavebox() {
  local dialog
  dialog=$(waitwindow '^Save$' 100)
  [ -n "$dialog" ] || abort "no Save dialog"
  timeout 10 xdotool windowfocus --sync "$dialog" >/dev/null 2>&1
  xdotool key ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key Return
}
# Save as through the real file dialog (Ctrl+Shift+S), the path typed: typesaveas PATH.
typesaveas() {
  xdotool key ctrl+shift+s
  typeintosavebox "$1"
}
# Closes a message box that shows (the window given) with Return, its default button, and
# aborts unless it goes: closemessage WINDOW TITLE.
closemessage() {
  timeout 10 xdotool windowfocus --sync "$1" >/dev/null 2>&1
  xdotool key Return
  waitgone "^$2\$" || abort "the $2 message stayed"
}
# The same, then waits for the file and the box to go and reads the state: saveas PATH.
saveas() {
  local i
  typesaveas "$1"
  for i in {1..600}; do
    [ -f "$1" ] && [ -z "$(xdotool search --onlyvisible --name '^Save$' 2>/dev/null)" ] && break
    sleep 0.1
  done
  readstate || abort "no state from the program"
}
