#!/usr/bin/env bash
# The editor as a user meets it, under Xvfb, in a test program built from the program's own
# code with every folder (and the toolkit's own files) inside a temporary tree: a font
# collection named on the command line brings up "Select font" (at its designed size) before
# the main window, Return takes the first font, the caption shows its full name, the empty map
# window stays off the screen, the rulers' 0 stands on the view's axes after the font opened
# and after Centre glyph view (read off the screen), the main keyboard's + and - zoom, Page
# Down pages through the glyphs, a node is dragged with the mouse and the drag undone, the keys
# 9 and 8 make the node smooth and a corner again, the tool palette's buttons clicked with the
# mouse choose their tools and name them in the status bar (and its Touch-up button's menu the
# sub-mode), a right click with the Rotate tool brings up the Rotate dialog by the main window,
# where a typed origin and angle turn the node and Escape changes nothing, a right click on the
# node with the Select tool opens the point pop-up, whose Properties item brings up the Point
# properties dialog, Trace graphic from the tool bar loads a generated PNG through its picture
# box and traces it into the glyph after clicks on its pages' bars, Save as through the real file
# dialog writes a .ttf that ots-sanitize accepts; the map window is on the screen, Ctrl+Y there
# steps its modes, its drop-down lists the Unicode blocks (the window staying on the screen while
# it is open) and a line chosen in it with the keys shows that block. A screenshot of the editor
# with a glyph shown is kept in <build>/tests/x11-artefacts/editor.png.
# Arguments: the program, the build folder.
set -u
. "$(dirname "$0")/session.bash"

font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
[ -f "$font" ] || font="$here/../data/fonts/collection.ttc"

start_xvfb || abort "no X server"
"$prog" "$root" "$font" >"$log" 2>&1 &
PROG_PID=$!

# Start-up: the collection's chooser comes up before the main window shows.
chooser=$(waitwindow '^Select font$' 600)
[ -n "$chooser" ] || abort "no Select font window at start-up"
check "the main window waits for the font choice" \
  test -z "$(xdotool search --onlyvisible --name '^Vorn' 2>/dev/null)"
size=$(windowsize "$chooser")
check "Select font is mapped at its designed size ($size, expected 320x240)" test "$size" = "320x240"
timeout 10 xdotool windowfocus --sync "$chooser" >/dev/null 2>&1
xdotool key Return

main=$(waitwindow '^Vorn light 3\.2  -  ' 1200)
[ -n "$main" ] || abort "no main window with a font's name in its caption"
caption=$(xdotool getwindowname "$main")
names=$(/usr/bin/python3 - "$font" <<'PY'
import sys
from fontTools.ttLib import TTCollection
for rec in TTCollection(sys.argv[1])[0]["name"].names:
    if rec.nameID == 4:
        print(rec.toUnicode())
PY
)
fullname=${caption#Vorn light 3.2  -  }
check "the caption shows the first font's full name ('$fullname')" \
  grep -qxF -- "$fullname" <<<"$names"

readstate || abort "no state from the program"
check "the font is open at glyph 1" test "$(value fontopen):$(value curglyph)" = "1:1"
check "the map window is on the screen as the settings say ($(value map))" test "$(value map)" = "1 1"
check "the map window starts with the code pages ($(value mapmode), $(value combocount) lines, expected $(value pages))" \
  test "$(value mapmode):$(value combocount)" = "2:$(value pages)"

# The window's place on the screen and the height of its menu bar: state positions are in the
# client area below the menu bar.
wininfo=$(xwininfo -id "$main")
winx=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$wininfo")
winy=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$wininfo")
menuh=$(($(awk '/^  Height:/ {print $2}' <<<"$wininfo") - $(value formheight)))
# Every pixel of a row or column of the screen has one colour: pixels COLOUR X0 Y0 X1 Y1.
pixels() {
  local colour=$1
  shift
  [ -z "$(/usr/bin/python3 "$here/xwdtool.py" line "$screen" "$@" | grep -v "^$colour\$")" ]
}
# The rulers' tick of 0 on the screen against the view's axes (state read just before): the x
# ruler's column of font 0 is black all down, and the view below has the origin line or the
# y axis there; the y ruler's row of font 0 is black all across and the view has the baseline.
rulerscheck() {
  local when=$1 zx zy vl vt rxt rxb ryl ryr
  zx=$(($(value zerox) + winx))
  zy=$(($(value zeroy) + winy + menuh))
  read -r vl vt _ _ <<<"$(value view)"
  read -r _ rxt _ rxb <<<"$(value rulerx)"
  read -r ryl _ ryr _ <<<"$(value rulery)"
  local top=$((winy + menuh))
  check "$when: the x ruler's 0 stands on x = $zx" pixels 000000 "$zx" $((top + rxt + 1)) "$zx" $((top + rxb - 2))
  check "$when: the view has a line at x = $zx" \
    grep -qE '^(FF80FF|BBBBBB)$' <(/usr/bin/python3 "$here/xwdtool.py" line "$screen" "$zx" $((top + vt + 20)) "$zx" $((top + vt + 20)))
  check "$when: the y ruler's 0 stands on y = $zy" pixels 000000 $((winx + ryl)) "$zy" $((winx + ryr - 2)) "$zy"
  check "$when: the view's baseline is at y = $zy" pixels BBBBBB $((winx + vl + 1)) "$zy" $((winx + vl + 3)) "$zy"
}
sleep 0.5
rulerscheck "after Open"

# A window manager maximises the window after the font was fitted to its first size: the fit of
# the settled window is the one Centre glyph view gives back.
if under_wm; then
  read -r cx cy <<<"$(value ButtonCenter)"
  xdotool mousemove --window "$main" "$cx" $((cy + menuh)) click 1
  sleep 0.3
  readstate || abort "no state from the program"
fi

# The main keyboard's + and - zoom the view one step about its centre.
zoom0=$(value zoom)
xdotool key plus
readstate || abort "no state from the program"
check "+ zooms in ($zoom0 -> $(value zoom))" awk -v a="$zoom0" -v b="$(value zoom)" 'BEGIN {exit !(b > a * 1.2 && b < a * 1.3)}'
zoom1=$(value zoom)
xdotool key minus minus
readstate || abort "no state from the program"
check "- zooms out ($zoom1 -> $(value zoom))" awk -v a="$zoom1" -v b="$(value zoom)" 'BEGIN {exit !(b < a / 1.5 && b > a / 1.7)}'

# Centre glyph view from the tool bar: the rulers follow the new view.
read -r cx cy <<<"$(value ButtonCenter)"
xdotool mousemove --window "$main" "$cx" $((cy + menuh)) click 1
sleep 0.3
readstate || abort "no state from the program"
check "Centre glyph view fits the glyph again ($(value zoom), expected $zoom0)" test "$(value zoom)" = "$zoom0"
sleep 0.5
rulerscheck "after Centre"

# Paging with the keyboard: four pages down and one up, then on to the first glyph with a node.
xdotool key Next Next Next Next Prior
expected=4
readstate || abort "no state from the program"
check "Page Down and Page Up page through the glyphs ($(value curglyph), expected 4)" \
  test "$(value curglyph)" = "4"
for i in {1..40}; do
  [ "$(value node)" != "0" ] && [ -n "$(value sx)" ] && break
  xdotool key Next
  expected=$((expected + 1))
  readstate || abort "no state from the program"
done
check "each Page Down goes one glyph on ($(value curglyph), expected $expected)" \
  test "$(value curglyph)" = "$expected"
[ -n "$(value sx)" ] || abort "no glyph with a node on screen"

screenshot editor.png
check "a screenshot of the editor is kept" test -s "$artefacts/editor.png"

# Dragging the glyph's first node 40 pixels right and 40 down.
px0=$(value px)
py0=$(value py)
x=$(value sx)
y=$(($(value sy) + menuh))
xdotool mousemove --window "$main" "$x" "$y"
sleep 0.2
xdotool mousedown 1
for i in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$main" $((x + 5 * i)) $((y + 5 * i))
  sleep 0.05
done
xdotool mouseup 1
sleep 0.3
readstate || abort "no state from the program"
check "the drag moved the node right and down ($px0,$py0 -> $(value px),$(value py))" \
  test "$(value px)" -gt "$px0" -a "$(value py)" -lt "$py0"
check "the drag is one undo step" test "$(value undo)" = "1"

xdotool key ctrl+z
readstate || abort "no state from the program"
check "Undo puts the node back" test "$(value px),$(value py)" = "$px0,$py0"

# The Point menu's keys on the node the undo left current: 9 makes it smooth, 8 a corner again,
# each one step.
[ -n "$(value curflag)" ] || abort "no current point after the undo"
xdotool key 9
readstate || abort "no state from the program"
check "9 makes the node smooth (flag $(value curflag), $(value undo) steps)" \
  test $(($(value curflag) & 0x08)) -ne 0 -a "$(value undo)" = "1"
xdotool key 8
readstate || abort "no state from the program"
check "8 makes it a corner (flag $(value curflag), $(value undo) steps)" \
  test $(($(value curflag) & 0x08)) -eq 0 -a "$(value undo)" = "2"

# The tool palette, raised over the main window (without a window manager nothing keeps it
# above): 18 buttons in two rows of nine. Each click on a button with the mouse chooses its tool
# and the status bar names it.
palette=$(value palette)
[ -n "$palette" ] && [ "$palette" != "0" ] || abort "the palette has no window"
xdotool windowraise "$palette"
psize=$(windowsize "$palette")
check "the palette is mapped at its designed size ($psize, expected 292x68)" test "$psize" = "292x68"
clicktool() {  # clicktool BUTTON [MOUSEBUTTON]: a click on the palette's button
  local bx by
  read -r bx by <<<"$(value "$1")"
  xdotool mousemove "$bx" "$by" click "${2:-1}"
  sleep 0.2
}
# The editor is in nodes mode here (the keys 9 and 8 above made a node smooth), where On curve
# is named "Straight corner".
[ "$(value pointmode)" = "1" ] || abort "not in nodes mode"
for t in "ToolLine 8 Line" "ToolSkew 14 Skew" "ToolStraight 5 Straight corner" "ToolRotate 12 Rotate"; do
  read -r button tool name <<<"$t"
  clicktool "$button"
  readstate || abort "no state from the program"
  check "$button chooses tool $tool ($(value curtool)) named '$name' ('$(value toolname)')" \
    test "$(value curtool):$(value toolname)" = "$tool:$name"
done
screenshot editor-palette.png
# The Touch-up button's right press opens its menu; the keys choose Straighten there.
clicktool ToolTouchup 3
xdotool key Down Down Return
sleep 0.3
readstate || abort "no state from the program"
check "the Touch-up menu chose Straighten (mode $(value touchupmode)) and the tool stayed" \
  test "$(value touchupmode):$(value curtool)" = "2:12"

# The Rotate tool's right click on the node: its dialog stands at the main window's left + 80
# and top + 160; the origin typed 100 units right of the node and 90 degrees turn the node
# clockwise about it, one undo step; a second dialog ended with Escape changes nothing.
x=$(value sx)
y=$(($(value sy) + menuh))
steps=$(value undo)
xdotool mousemove --window "$main" "$x" "$y" click 3
rotate=$(waitwindow '^Rotate$' 100)
[ -n "$rotate" ] || abort "no Rotate dialog after a right click with the Rotate tool"
rsize=$(windowsize "$rotate")
# Under a window manager the frames stand so.
IFS=, read -r fx fy <<<"$(placeof "$(frameof "$main")")"
IFS=, read -r rx ry <<<"$(placeof "$(frameof "$rotate")")"
check "Rotate stands by the main window ($rx,$ry, expected $((fx + 80)),$((fy + 160)))" \
  test "$rx,$ry" = "$((fx + 80)),$((fy + 160))"
check "Rotate is mapped at its designed size ($rsize, expected 280x120)" test "$rsize" = "280x120"
timeout 10 xdotool windowfocus --sync "$rotate" >/dev/null 2>&1
xdotool type --delay 5 "$((px0 + 100))"
xdotool key Tab ctrl+a
xdotool type --delay 5 "$py0"
screenshot editor-rotate.png
xdotool key Tab ctrl+a
xdotool type --delay 5 "90"
xdotool key Return
waitgone '^Rotate$'
readstate || abort "no state from the program"
check "OK turned the node about the typed origin ($(value px),$(value py), expected $((px0 + 100)),$((py0 + 100)))" \
  test "$(value px),$(value py)" = "$((px0 + 100)),$((py0 + 100))"
check "the turn is one undo step ($(value undo), expected $((steps + 1)))" test "$(value undo)" = "$((steps + 1))"
x=$(value sx)
y=$(($(value sy) + menuh))
xdotool mousemove --window "$main" "$x" "$y" click 3
rotate=$(waitwindow '^Rotate$' 100)
[ -n "$rotate" ] || abort "no Rotate dialog after a second right click"
timeout 10 xdotool windowfocus --sync "$rotate" >/dev/null 2>&1
xdotool key Escape
waitgone '^Rotate$'
readstate || abort "no state from the program"
check "Escape changed nothing ($(value px),$(value py), $(value undo) steps)" \
  test "$(value px),$(value py),$(value undo)" = "$((px0 + 100)),$((py0 + 100)),$((steps + 1))"

# With the Select tool a right click on the node opens the point pop-up at the mouse; its first
# item, Properties, brings up Node properties (nodes mode), whose OK with nothing typed changes
# nothing.
xdotool windowraise "$palette"
clicktool ToolSelect
readstate || abort "no state from the program"
check "ToolSelect chooses the Select tool ($(value curtool), '$(value toolname)')" \
  test "$(value curtool):$(value toolname)" = "1:Select"
steps=$(value undo)
xdotool mousemove --window "$main" "$(value sx)" $(($(value sy) + menuh)) click 3
sleep 0.3
xdotool key Down Return
props=$(waitwindow '^Node properties$' 100)
[ -n "$props" ] || abort "no Node properties dialog from the point pop-up"
size=$(windowsize "$props")
check "Node properties is mapped at its designed size ($size, expected 288x148)" test "$size" = "288x148"
timeout 10 xdotool windowfocus --sync "$props" >/dev/null 2>&1
xdotool key Return
waitgone '^Node properties$'
readstate || abort "no state from the program"
check "OK with nothing typed changed nothing ($(value px),$(value py), $(value undo) steps)" \
  test "$(value px),$(value py),$(value undo)" = "$((px0 + 100)),$((py0 + 100)),$steps"

# Trace graphic from the tool bar: a generated PNG of a ring is loaded through the real picture
# box, the threshold bar (step 2) and the curvature bar (step 3) are clicked beside their knobs,
# Show nodes and Preview, then Trace: the glyph gains the ring's two cubic contours as one undo
# step, and the settings are remembered; Undo takes the trace away. Screenshots of each step and
# of the traced glyph are kept.
/usr/bin/python3 "$here/inputs.py" ring "$HOME/ring.png"
readstate || abort "no state from the program"
contours0=$(value contours)
steps=$(value undo)
read -r tx ty <<<"$(value ButtonTrace)"
# The map window (on top of the others) is moved off the place where the dialog comes up.
xdotool windowmove "$(value mapwindow)" 1010 100
sleep 0.3
xdotool mousemove --window "$main" "$tx" $((ty + menuh)) click 1
tracer=$(waitwindow '^Trace graphic$' 100)
[ -n "$tracer" ] || abort "no Trace graphic dialog from the tool bar"
tinfo=$(xwininfo -id "$tracer")
tsize=$(awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w "x" h}' <<<"$tinfo")
check "Trace graphic is mapped at its designed size ($tsize, expected 709x529)" test "$tsize" = "709x529"
tlx=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$tinfo")
tly=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$tinfo")
# Controls in the dialog's coordinates: the pages' area starts at (18, 48).
tclick() {
  xdotool mousemove --window "$tracer" "$1" "$2" click 1
  sleep 0.3
}
tshot() {
  sleep 0.5
  /usr/bin/python3 "$here/xwdtool.py" png "$screen" "$artefacts/$1" "$tlx" "$tly" 709 529
}
tclick 516 273  # Load graphic
choosefile 'Load graphic' ring.png
# The ring in the crop view at zoom 1: black at its top (100, 35), white in its hole.
check "the crop view shows the ring" pixels 000000 $((tlx + 31 + 100)) $((tly + 62 + 35)) $((tlx + 31 + 100)) $((tly + 62 + 35))
check "the crop view shows the ring's hole" pixels FFFFFF $((tlx + 31 + 100)) $((tly + 62 + 100)) $((tlx + 31 + 100)) $((tly + 62 + 100))
tshot trace-load.png
tclick 471 499  # Next
tclick 471 292  # the threshold bar, left of its knob: a page down
tshot trace-filter.png
tclick 471 499  # Next
tclick 656 298  # the curvature bar, right of its knob: a page up
tclick 466 419  # Show nodes
tclick 621 431  # Preview
tshot trace-preview.png
tclick 655 499  # Trace
waitgone '^Trace graphic$' || abort "Trace left the dialog open"
readstate || abort "no state from the program"
check "the trace added the ring's two contours ($contours0 -> $(value contours))" \
  test "$(value contours)" = "$((contours0 + 2))"
check "the glyph is cubic, its last contour curved ($(value cubic), $(value lasthandles) points with handles)" \
  test "$(value cubic)" = "1" -a "$(value lasthandles)" -gt 0
check "the trace is one undo step ($(value undo), expected $((steps + 1)))" test "$(value undo)" = "$((steps + 1))"
check "the threshold, curvature and Show nodes are remembered ($(value tracesettings))" \
  test "$(value tracesettings)" = "108 78 1"
screenshot editor-trace.png
# Undo takes the trace away (the TrueType font would not save a glyph with cubic curves).
xdotool key ctrl+z
readstate || abort "no state from the program"
check "Undo takes the trace away ($(value contours) contours, cubic $(value cubic))" \
  test "$(value contours),$(value cubic),$(value undo)" = "$contours0,0,$steps"

# Save as through the real file dialog, the path typed into its name field.
saveas "$root/out/saved.ttf"
check "the font was saved where the path was typed" test "$(value fontpath)" = "$root/out/saved.ttf"
check "ots-sanitize accepts the saved font" ots-sanitize "$root/out/saved.ttf"

# The map window: Ctrl+Y there steps the mode from code pages to glyph lists to Unicode blocks,
# whose drop-down lists every block; a line chosen in the real drop-down with the keys shows that
# block; a third Ctrl+Y goes back to the code pages.
mapwin=$(value mapwindow)
xdotool windowraise "$mapwin"
msize=$(windowsize "$mapwin")
check "the map window is mapped at its designed size ($msize, expected 260x520)" test "$msize" = "260x520"
check "the map window's title is 'Character map'" test "$(xdotool getwindowname "$mapwin")" = "Character map"
# A key in the map window, sent only once the window has the focus (a loaded machine can be slow
# to move it there).
mapkey() {
  local i
  for i in {1..50}; do
    timeout 10 xdotool windowfocus --sync "$mapwin" >/dev/null 2>&1
    # A window manager may take a focus set behind its back back: it must have stayed.
    if under_wm; then sleep 0.3; fi
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$mapwin" ] && break
    sleep 0.1
  done
  xdotool key "$@"
  sleep 0.2
}
# Reads the state until the map window's mode is $1 (up to five seconds): the key's work may
# still be under way when the first read comes.
readmapmode() {
  local i
  for i in {1..25}; do
    readstate || return 1
    [ "$(value mapmode)" = "$1" ] && return 0
    sleep 0.2
  done
  return 0
}
# Ctrl+Y in the map window until its mode is $1: under a window manager a key sent as the
# manager moves the focus may be lost, and is sent once more.
mapstep() {
  mapkey ctrl+y
  readmapmode "$1" || return 1
  if under_wm && [ "$(value mapmode)" != "$1" ]; then
    mapkey ctrl+y
    readmapmode "$1" || return 1
  fi
  return 0
}
mapshot() {  # mapshot FILE: the screen with the map window raised
  xdotool windowraise "$mapwin"
  screenshot "$1"
}
mapstep 3 || abort "no state from the program"
check "Ctrl+Y shows the glyph list ($(value mapmode), '$(value combotext)')" \
  test "$(value mapmode):$(value combotext)" = "3:Glyph List"
mapshot mapwindow-glyphs.png
mapstep 1 || abort "no state from the program"
check "Ctrl+Y again lists the $(value blocks) Unicode blocks ($(value mapmode), $(value combocount) lines)" \
  test "$(value mapmode):$(value combocount)" = "1:$(value blocks)" -a "$(value blocks)" -gt 100
check "the drop-down's first line is Basic Latin ('$(value combofirst)')" test "$(value combofirst)" = "0000  Basic Latin"
read -r cbx cby <<<"$(value combo)"
xdotool mousemove "$cbx" "$cby" click 1
sleep 0.5
check "the map window stays on the screen while its drop-down is open" \
  test "$(xwininfo -id "$mapwin" | awk '/Map State:/ {print $3}')" = IsViewable
xdotool key Down Return
sleep 0.3
readstate || abort "no state from the program"
check "the real drop-down chose the second block ($(value mapblock), '$(value combotext)')" \
  test "$(value mapblock):$(value combotext)" = "2:0080  Latin-1 Supplement"
mapshot mapwindow.png
check "a screenshot of the map window is kept" test -s "$artefacts/mapwindow.png"
mapstep 2 || abort "no state from the program"
check "a third Ctrl+Y goes back to the code pages ($(value mapmode))" test "$(value mapmode)" = "2"

finish
