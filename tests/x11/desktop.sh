#!/usr/bin/env bash
# The editor's floating windows on a desktop, under Xvfb (and under a window manager when the
# test runs with one): at the first start the palette opens clear of the main window's menus,
# tool bar, rulers and status bar and of the map window, above the main window (also once that is
# clicked); fixed-size windows tell the manager their size is fixed, modal dialogs that they
# cannot be minimised; the glyph is fitted to the glyph view the window gives it; Find (Ctrl+F)
# takes typing at once; Save as with a name typed with .otf writes that name with CFF outlines
# whatever the file type shows, and after a glyph is added a word follows the save naming the
# tables it left out; the map window cannot be shrunk below its minimum and its list and scroll
# bar fill its width; title-bar drags move the palette and the map window, and dragging a
# modal dialog leaves both where they are (moving the focus between the program's own windows is
# not leaving the program); they hide while another program is active or the main window is
# minimized and come back where the user left them. A screenshot after the drags is kept in
# <build>/tests/x11-artefacts/desktop.png.
# Arguments: the program, the build folder.
set -u
. "$(dirname "$0")/session.bash"

font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
OTHER_PID=""
trap 'if [ -n "$OTHER_PID" ]; then kill "$OTHER_PID" 2>/dev/null; fi; cleanup' EXIT

start_xvfb || abort "no X server"
"$prog" "$root" "$font" >"$log" 2>&1 &
PROG_PID=$!
main=$(waitwindow '^Vorn light 3\.2  -  ' 1200)
[ -n "$main" ] || abort "no main window with the font open"
sleep 1
readstate || abort "no state from the program"
palette=$(value palette)
mapwin=$(value mapwindow)
[ "$(mapstate "$palette")" = IsViewable ] || abort "the palette is not on the screen"
[ "$(mapstate "$mapwin")" = IsViewable ] || abort "the map window is not on the screen"

# A rectangle on the screen: LEFT TOP RIGHT BOTTOM of a window's frame.
framerect() {
  local f x y
  f=$(frameof "$1")
  IFS=, read -r x y <<<"$(placeof "$f")"
  xwininfo -id "$f" | awk -v x="$x" -v y="$y" '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print x, y, x + w, y + h}'
}
apart() {  # apart RECT RECT: the rectangles do not overlap
  read -r al at ar ab <<<"$1"
  read -r bl bt br bb <<<"$2"
  [ "$ar" -le "$bl" ] || [ "$br" -le "$al" ] || [ "$ab" -le "$bt" ] || [ "$bb" -le "$at" ]
}

# The first start: the palette stands on the glyph view, below the menus, tool bar and x ruler,
# right of the y ruler, above the status bar, and off the map window.
IFS=, read -r mx my <<<"$(placeof "$main")"
menuh=$(($(xwininfo -id "$main" | awk '/^  Height:/ {print $2}') - $(value formheight)))
read -r vl vt _ _ <<<"$(value view)"
read -r pl pt pr pb <<<"$(framerect "$palette")"
statustop=$((my + $(xwininfo -id "$main" | awk '/^  Height:/ {print $2}') - 23))
check "the palette ($pl $pt $pr $pb) opens on the glyph view (from $((mx + vl)),$((my + menuh + vt)) to the status bar at $statustop)" \
  test "$pl" -ge $((mx + vl)) -a "$pt" -ge $((my + menuh + vt)) -a "$pb" -le "$statustop"
check "the palette and the map window open apart" apart "$pl $pt $pr $pb" "$(framerect "$mapwin")"
# The glyph is fitted to the view the window gives it (under a manager the window is maximised
# after the font opened).
check "the glyph is fitted to the glyph view ($(value view)): zoom $(value zoom), fitted $(value fitzoom)" \
  test "$(value zoom)" = "$(value fitzoom)"
screenshot "first-start-${VORN_WM:-bare}.png"

# The palette stands above the main window, with or without a manager, and stays there when the
# main window is clicked (a click on its status bar, which changes nothing in the program).
above() {  # above WINDOW WINDOW: the first one's frame is stacked over the second one's
  local a b
  a=$(printf '0x%x' "$(frameof "$1")")
  b=$(printf '0x%x' "$(frameof "$2")")
  # The root window's children, the topmost first.
  xwininfo -root -children | awk -v a="$a" -v b="$b" '$1 == a {print "above"; exit} $1 == b {exit}' | grep -q above
}
check "the palette starts above the main window" above "$palette" "$main"
xdotool mousemove $((mx + 100)) $((statustop + 10)) click 1
sleep 0.5
check "the palette stays above the main window when that is clicked" above "$palette" "$main"
screenshot "palette-start-${VORN_WM:-bare}.png"

# Fixed size: the palette's minimum and maximum sizes are one, and the manager is told it can
# neither be resized nor maximised (the functions of the frame, before the window is mapped).
hints=$(xprop -id "$palette" WM_NORMAL_HINTS)
minsize=$(awk '/minimum size:/ {print $(NF-2), $NF}' <<<"$hints")
maxsize=$(awk '/maximum size:/ {print $(NF-2), $NF}' <<<"$hints")
check "the palette's size is fixed ('$minsize' to '$maxsize')" test -n "$minsize" -a "$minsize" = "$maxsize"
motif=$(xprop -id "$palette" _MOTIF_WM_HINTS | awk -F' = ' '{print $2}')
IFS=', ' read -r mflags mfunctions _ <<<"$motif"
check "the palette offers the manager no resizing or maximising ('$motif')" \
  test -n "$mfunctions" -a $((mflags & 1)) -eq 1 -a $((mfunctions & 0x13)) -eq 0
if under_wm; then
  check "the window manager allows no maximising of the palette" \
    bash -c "! xprop -id $palette _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE"
fi

# A user's ways to maximise a window of fixed size: a double click on its title bar (the
# manager's binding for it) and a click on the maximise button left of the close button (which
# this manager keeps, drawn disabled, between the minimise button and the close button). The
# window keeps its size and is not maximised.
maximisetries() {  # maximisetries NAME WINDOW
  local name=$1 w=$2 size0 f fx fy fw cy y
  size0=$(windowsize "$w")
  f=$(frameof "$w")
  IFS=, read -r fx fy <<<"$(placeof "$f")"
  IFS=, read -r _ cy <<<"$(placeof "$w")"
  fw=$(xwininfo -id "$f" | awk '/^  Width:/ {print $2}')
  y=$(((fy + cy) / 2))
  xdotool mousemove $((fx + fw / 3)) "$y" click --repeat 2 --delay 80 1
  sleep 0.5
  xdotool mousemove $((fx + fw - 27)) "$y" click 1
  sleep 0.5
  check "the $name keeps its size and is not maximised ($size0 -> $(windowsize "$w"))" \
    bash -c "[ '$(windowsize "$w")' = '$size0' ] && ! xprop -id $w _NET_WM_STATE | grep -q MAXIMIZED"
}

# Another program's window becomes active: the floating windows hide; back in the main window
# they return where they were.
moveback() {  # moveback WHEN: the floating windows hide and come back in place
  local when=$1 p0 m0 i
  p0=$(placeof "$palette")
  m0=$(placeof "$mapwin")
  xmessage -geometry +600+900 -name other "another program" >/dev/null 2>&1 &
  OTHER_PID=$!
  local other
  other=$(for i in {1..50}; do w=$(xdotool search --onlyvisible --name '^other$' 2>/dev/null | head -n 1); [ -n "$w" ] && echo "$w" && break; sleep 0.1; done)
  [ -n "$other" ] || abort "no window of another program"
  if under_wm; then xdotool windowactivate --sync "$other" >/dev/null 2>&1; else xdotool windowfocus --sync "$other" >/dev/null 2>&1; fi
  for i in {1..50}; do [ "$(mapstate "$palette")" = IsUnMapped ] && break; sleep 0.1; done
  check "$when: another program active hides the palette and the map window" \
    test "$(mapstate "$palette") $(mapstate "$mapwin")" = "IsUnMapped IsUnMapped"
  if under_wm; then xdotool windowactivate --sync "$main" >/dev/null 2>&1; else xdotool windowfocus --sync "$main" >/dev/null 2>&1; fi
  for i in {1..50}; do [ "$(mapstate "$palette")" = IsViewable ] && break; sleep 0.1; done
  sleep 0.5
  check "$when: back in the program they return ($(mapstate "$palette") $(mapstate "$mapwin"))" \
    test "$(mapstate "$palette") $(mapstate "$mapwin")" = "IsViewable IsViewable"
  check "$when: where they were (palette $p0 -> $(placeof "$palette"), map window $m0 -> $(placeof "$mapwin"))" \
    test "$(placeof "$palette") $(placeof "$mapwin")" = "$p0 $m0"
  kill "$OTHER_PID" 2>/dev/null
  wait "$OTHER_PID" 2>/dev/null
  OTHER_PID=""
}

# Find (Ctrl+F) takes typing at once: a glyph index typed straight away and Return go to that
# glyph.
timeout 10 xdotool windowfocus --sync "$main" >/dev/null 2>&1
xdotool key ctrl+f
find=$(waitwindow '^Find glyph$' 100)
[ -n "$find" ] || abort "no Find glyph dialog from Ctrl+F"
sleep 0.5
screenshot "find-${VORN_WM:-bare}.png"
xdotool type --delay 50 "5"
xdotool key Return
waitgone '^Find glyph$' || abort "Find glyph stayed"
readstate || abort "no state from the program"
# The current glyph counts from 1: glyph index 5 is the sixth.
check "typing into Find at once found glyph index 5 (now at glyph $(value curglyph))" test "$(value curglyph)" = 6

# Save as with "typed.otf" typed while the file type shows .ttf (the font opened is one): the
# name typed chooses the format, and the file holds CFF outlines.
timeout 10 xdotool windowfocus --sync "$main" >/dev/null 2>&1
saveas "$root/out/typed.otf"
check "Save as wrote the .otf typed ($(value fontpath)), no .ttf" \
  test "$(value fontpath)" = "$root/out/typed.otf" -a ! -e "$root/out/typed.ttf"
check "fontTools finds CFF outlines in typed.otf" /usr/bin/python3 -c \
  "import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); sys.exit(0 if 'CFF ' in f and 'glyf' not in f else 1)" \
  "$root/out/typed.otf"

# A glyph added (Ctrl+N), then Save as: the file is saved, and a word after it names the tables
# of the font opened it left out (DejaVu Sans's layout tables refer to glyphs by number; its
# private FFTM table refers to no glyph and stays).
timeout 10 xdotool windowfocus --sync "$main" >/dev/null 2>&1
xdotool key ctrl+n
sleep 0.5
typesaveas "$root/out/added.ttf"
word=$(waitwindow '^Attention$' 300)
check "a word after the save names the tables it left out" test -n "$word"
check "the file is saved before the word" test -f "$root/out/added.ttf"
screenshot "save-word-${VORN_WM:-bare}.png"
timeout 10 xdotool windowfocus --sync "$word" >/dev/null 2>&1
xdotool key Return
waitgone '^Attention$' || abort "the word after the save stayed"
readstate || abort "no state from the program"
check "Save as wrote added.ttf ($(value fontpath))" test "$(value fontpath)" = "$root/out/added.ttf"
check "added.ttf keeps the FFTM table" /usr/bin/python3 -c \
  "import sys; from fontTools.ttLib import TTFont; sys.exit('FFTM' not in TTFont(sys.argv[1]))" "$root/out/added.ttf"

# A selected row of the map window, kept for a look at its colours: the second row (an unmapped
# code, its first line grey) clicked.
read -r ll lt _ _ <<<"$(value maplist)"
xdotool mousemove $((ll + 120)) $((lt + 75)) click 1
sleep 0.3
screenshot "map-selected-${VORN_WM:-bare}.png"

if ! under_wm; then
  moveback "without a window manager"
  finish
fi

# Title-bar drags move the palette and the map window (the manager may snap a few pixels to an
# edge); the press does not hide them (their frames stay the same).
near() {  # near X,Y X,Y: within 12 pixels of each other
  local ax ay bx by
  IFS=, read -r ax ay <<<"$1"
  IFS=, read -r bx by <<<"$2"
  [ $(((ax - bx) * (ax - bx) + (ay - by) * (ay - by))) -le 144 ]
}
dragcheck() {  # dragcheck NAME WINDOW DX DY
  local name=$1 w=$2 dx=$3 dy=$4 x0 y0 f0
  IFS=, read -r x0 y0 <<<"$(placeof "$w")"
  f0=$(frameof "$w")
  dragtitle "$w" "$dx" "$dy"
  check "a title-bar drag moves the $name ($x0,$y0 -> $(placeof "$w"), expected $((x0 + dx)),$((y0 + dy)))" \
    near "$(placeof "$w")" "$((x0 + dx)),$((y0 + dy))"
  check "the $name stayed on the screen in its frame through the drag" \
    test "$(mapstate "$w"):$(frameof "$w")" = "IsViewable:$f0"
}
# The map window keeps a usable size, and its list and scroll bar fill its width.
mapfills() {  # mapfills WHEN
  local when=$1 wx ww ll lr bl br
  readstate || abort "no state from the program"
  IFS=, read -r wx _ <<<"$(placeof "$mapwin")"
  ww=$(xwininfo -id "$mapwin" | awk '/^  Width:/ {print $2}')
  read -r ll _ lr _ <<<"$(value maplist)"
  read -r bl _ br _ <<<"$(value mapbar)"
  check "$when: the map window's list and scroll bar fill its width (window $wx..$((wx + ww)), list $ll..$lr, bar $bl..$br)" \
    test "$ll" = "$wx" -a "$lr" = "$bl" -a "$br" = $((wx + ww))
}
xdotool windowsize --sync "$mapwin" 1 1 >/dev/null 2>&1
sleep 0.5
IFS=x read -r mw mh <<<"$(windowsize "$mapwin")"
check "the map window cannot be shrunk below 230 x 230 (${mw}x${mh})" test "$mw" -ge 230 -a "$mh" -ge 230
mapfills "shrunk"
screenshot map-shrunk.png
xdotool windowsize --sync "$mapwin" 600 500 >/dev/null 2>&1
sleep 0.5
mapfills "widened"
screenshot map-widened.png
maximisetries palette "$palette"
dragcheck palette "$palette" 150 120
dragcheck "map window" "$mapwin" -200 90
readstate || abort "no state from the program"
check "the program stayed active through the drags" test "$(mapstate "$palette")" = IsViewable

# A modal dialog dragged by its title bar leaves the floating windows where they are.
p1=$(placeof "$palette")
m1=$(placeof "$mapwin")
timeout 10 xdotool windowactivate --sync "$main" >/dev/null 2>&1
xdotool key ctrl+i
dialog=$(waitwindow '^Glyph information' 100)
[ -n "$dialog" ] || abort "no dialog from Ctrl+I ($(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|'))"
# A modal dialog offers no minimising (the manager would minimise the main window with it and
# leave an empty screen): neither the manager nor the frame's functions the program asks for.
check "the window manager allows no minimising of a modal dialog" \
  bash -c "xprop -id $dialog _NET_WM_ALLOWED_ACTIONS | grep -q CLOSE && ! xprop -id $dialog _NET_WM_ALLOWED_ACTIONS | grep -q MINIMIZE"
motif=$(xprop -id "$dialog" _MOTIF_WM_HINTS | awk -F' = ' '{print $2}')
IFS=', ' read -r mflags mfunctions mdecorations _ <<<"$motif"
check "a modal dialog asks for no minimise function or button ('$motif')" \
  test -n "$mdecorations" -a $((mflags & 3)) -eq 3 -a $((mfunctions & 0x08)) -eq 0 -a $((mdecorations & 0x20)) -eq 0
maximisetries "Glyph information dialog" "$dialog"
dragtitle "$dialog" -120 140
sleep 0.5
check "dragging the dialog leaves the palette and the map window in place ($p1 -> $(placeof "$palette"), $m1 -> $(placeof "$mapwin"))" \
  test "$(placeof "$palette") $(placeof "$mapwin") $(mapstate "$palette") $(mapstate "$mapwin")" = "$p1 $m1 IsViewable IsViewable"
screenshot desktop.png
timeout 10 xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
xdotool key Escape
waitgone '^Glyph information' || abort "the dialog stayed"

moveback "under a window manager"

# Minimising the main window hides the floating windows; restoring it brings them back in place.
xdotool windowminimize --sync "$main" >/dev/null 2>&1
for i in {1..50}; do [ "$(mapstate "$palette")" = IsUnMapped ] && break; sleep 0.1; done
check "minimising the main window hides the palette and the map window" \
  test "$(mapstate "$palette") $(mapstate "$mapwin")" = "IsUnMapped IsUnMapped"
xdotool windowactivate --sync "$main" >/dev/null 2>&1
for i in {1..50}; do [ "$(mapstate "$palette")" = IsViewable ] && break; sleep 0.1; done
sleep 0.5
check "restoring it brings them back where they were" \
  test "$(placeof "$palette") $(placeof "$mapwin")" = "$p1 $m1"
finish
