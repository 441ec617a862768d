#!/usr/bin/env bash
# The Knife, Freehand and Glue tools on the real program under Xvfb, driven with the mouse: the
# editor test program (x11/editortest.cpp) opens DejaVu Sans in a temporary folder tree, Page
# Down brings up the O, the palette's buttons choose the tools, and the state the program writes
# on F12 tells what the gestures did. A knife drawn across the O cuts both its contours in two,
# a circle and a triangle drawn with Freehand (whole-pixel mouse steps with some jitter) become
# one more closed contour each, of at most 8 and 6 nodes, two lines drawn with the Line tool are
# glued into one open contour; each gesture is one undo step. On a composite glyph Freehand and
# the Pen ask "Decompose composite glyph?" first. Screenshots of the result, the question and the
# decomposed glyph are kept in <build>/tests/x11-artefacts/contourtools*.png.
# Arguments: the program, the build folder.
set -u
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
if [ ! -f "$font" ]; then
  echo "SKIPPED: DejaVu Sans is not installed"
  exit 0
fi
. "$(dirname "$0")/session.bash"

start_xvfb || abort "no X server"
openwith "$font"

# Page Down fifty times: glyph ID 50, the O.
xdotool key --delay 30 $(for i in {1..50}; do printf 'Next '; done)
readstate || abort "no state from the program"
[ "$(value curglyph)" = "51" ] || abort "Page Down did not reach the O (glyph $(value curglyph))"
check "the O has two closed contours ($(value closedcontours))" test "$(value closedcontours):$(value contours)" = "2:2"

putaside
zoom=$(value zoom)
zx=$(value zerox)
zy=$(value zeroy)
# Window pixels (below the menu bar as xdotool counts them) of a font position.
wx() { awk -v z="$zoom" -v o="$zx" -v v="$1" 'BEGIN {printf "%d", o + v * z + 0.5}'; }
wy() { awk -v z="$zoom" -v o="$zy" -v m="$menuh" -v v="$1" 'BEGIN {printf "%d", o - v * z + m + 0.5}'; }
tool() {  # a click on a palette button
  local bx by
  xdotool windowraise "$palette"
  readstate || abort "no state from the program"
  read -r bx by <<<"$(value "$1")"
  xdotool mousemove "$bx" "$by" click 1
  sleep 0.2
  readstate || abort "no state from the program"
  [ "$(value curtool)" = "$2" ] || abort "$1 did not choose tool $2 ($(value curtool))"
}
drag() {  # drag X0 Y0 X1 Y1 [X Y ...]: window pixels, pressed at the first, released at the last
  # One xdotool for the whole gesture, the moves 10 ms apart as a hand's mouse reports them.
  local args=(mousemove --window "$main" "$1" "$2" sleep 0.1 mousedown 1)
  shift 2
  while [ $# -ge 2 ]; do
    args+=(mousemove --window "$main" "$1" "$2" sleep 0.01)
    shift 2
  done
  args+=(sleep 0.1 mouseup 1 sleep 0.3)
  xdotool "${args[@]}"
}
line() {  # the points from X0 Y0 to X1 Y1 in eight steps
  local k
  for k in {0..8}; do
    printf '%d %d ' $(($1 + ($3 - $1) * k / 8)) $(($2 + ($4 - $2) * k / 8))
  done
}

read -r left bottom right top <<<"$(value bounds)"
mid=$(((bottom + top) / 2))
steps=$(value undo)

# Knife: a slanted line across the O.
tool ToolKnife 16
drag $(line "$(wx $((left - 150)))" "$(wy $((mid - 80)))" "$(wx $((right + 150)))" "$(wy $((mid + 60)))")
readstate || abort "no state from the program"
check "the knife cut both contours of the O in two ($(value closedcontours) closed, $(value contours) in all)" \
  test "$(value closedcontours):$(value contours)" = "4:4"
check "the cut is one undo step ($(value undo), expected $((steps + 1)))" test "$(value undo)" = "$((steps + 1))"

# Freehand: a circle of 60 pixels' radius right of the O, drawn as the mouse reports a hand's
# stroke: whole pixels, a move every one to three pixels, now and then a pixel off the path (a
# fixed sequence).
cx=$(($(wx "$right") + 150))
cy=$(wy "$mid")
mousepath() {  # mousepath SEED X Y X Y ...: the closed polygon's points, or "circle CX CY R"
  /usr/bin/python3 "$here/inputs.py" stroke sometimes "$@"
}
tool ToolFreehand 15
drag $(mousepath 1 circle "$cx" "$cy" 60)
readstate || abort "no state from the program"
check "the circle became one more closed contour ($(value closedcontours) closed, $(value contours) in all)" \
  test "$(value closedcontours):$(value contours)" = "5:5"
check "the circle is one undo step ($(value undo), expected $((steps + 2)))" test "$(value undo)" = "$((steps + 2))"
check "the circle has at most 8 nodes ($(value lastnodes))" test "$(value lastnodes)" -le 8

# Freehand: a triangle left of the O, above where the lines go, its corners kept.
tx=$(($(wx "$left") - 140))
ty=$((cy - 100))
drag $(mousepath 2 $((tx - 50)) $((ty + 40)) "$tx" $((ty - 50)) $((tx + 50)) $((ty + 40)))
readstate || abort "no state from the program"
check "the triangle became one more closed contour ($(value closedcontours) closed, $(value contours) in all)" \
  test "$(value closedcontours):$(value contours)" = "6:6"
check "the triangle has at most 6 nodes ($(value lastnodes))" test "$(value lastnodes)" -le 6

# Glue: two lines drawn left of the O, the first one's end dragged onto the second one's start.
lx=$(wx "$left")
tool ToolLine 8
drag $(line $((lx - 240)) "$cy" $((lx - 160)) "$cy")
drag $(line $((lx - 120)) $((cy - 30)) $((lx - 40)) $((cy - 30)))
readstate || abort "no state from the program"
check "the Line tool drew two open contours ($(value opencontours) open, $(value contours) in all)" \
  test "$(value opencontours):$(value contours)" = "2:8"
read -r _ _ ex ey sx sy _ <<<"$(value openends)"
tool ToolGlue 7
drag $(line "$ex" $((ey + menuh)) "$sx" $((sy + menuh)))
readstate || abort "no state from the program"
check "Glue joined the two lines into one open contour ($(value opencontours) open, $(value contours) in all)" \
  test "$(value opencontours):$(value contours)" = "1:7"
check "the glue is one undo step ($(value undo), expected $((steps + 6)))" test "$(value undo)" = "$((steps + 6))"

screenshot contourtools.png
check "a screenshot of the tools' work is kept" test -s "$artefacts/contourtools.png"

# Undo steps back through the glue, the lines, the triangle, the circle and the cut to the O as
# it was.
xdotool key ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z
readstate || abort "no state from the program"
check "six Undos give the O back ($(value closedcontours) closed, $(value contours) in all)" \
  test "$(value closedcontours):$(value contours)" = "2:2"

# A composite glyph: Page Down to glyph ID 152, the O with dieresis (two components). Freehand
# asks before it decomposes the glyph: Escape leaves it as it was, Return (OK) decomposes it and
# adds the stroke in one undo step. The Pen asks at its press the same way.
xdotool key --delay 30 $(for i in {1..102}; do printf 'Next '; done)
readstate || abort "no state from the program"
[ "$(value curglyph)" = "153" ] || abort "Page Down did not reach the O with dieresis (glyph $(value curglyph))"
check "the O with dieresis is a composite of two components ($(value components))" test "$(value components)" = "2"
contours=$(value contours)
read -r left bottom right top <<<"$(value bounds)"
cx=$(($(wx "$right") + 150))
tool ToolFreehand 15
drag $(mousepath 3 circle "$cx" "$cy" 60)
question=$(waitwindow '^Decompose$' 100)
check "Freehand on a composite asks first" test -n "$question"
screenshot contourtools-question.png
xdotool key Escape
waitgone '^Decompose$' || abort "the question stayed"
readstate || abort "no state from the program"
check "Cancel leaves the composite as it was ($(value components) components, $(value contours) contours, $(value undo) steps)" \
  test "$(value components):$(value contours):$(value undo)" = "2:$contours:0"
drag $(mousepath 3 circle "$cx" "$cy" 60)
question=$(waitwindow '^Decompose$' 100)
[ -n "$question" ] || abort "no question on the second stroke"
xdotool key Return
waitgone '^Decompose$' || abort "the question stayed"
readstate || abort "no state from the program"
check "OK decomposes the glyph and adds the circle in one step ($(value components) components, $(value contours) contours, $(value undo) steps)" \
  test "$(value components):$(value contours):$(value undo)" = "0:$((contours + 1)):1"
check "the circle on the decomposed glyph has at most 8 nodes ($(value lastnodes))" test "$(value lastnodes)" -le 8
screenshot contourtools-decomposed.png
xdotool key ctrl+z
readstate || abort "no state from the program"
check "Undo gives the composite back ($(value components) components, $(value contours) contours)" \
  test "$(value components):$(value contours)" = "2:$contours"
tool ToolDraw 2
xdotool mousemove --window "$main" "$cx" "$cy" click 1
question=$(waitwindow '^Decompose$' 100)
check "the Pen on a composite asks first" test -n "$question"
xdotool key Return
waitgone '^Decompose$' || abort "the question stayed"
readstate || abort "no state from the program"
check "OK decomposes the glyph and the Pen adds its point in one step ($(value components) components, $(value contours) contours, $(value undo) steps)" \
  test "$(value components):$(value contours):$(value undo)" = "0:$((contours + 1)):1"

finish
