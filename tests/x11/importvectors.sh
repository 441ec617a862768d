#!/usr/bin/env bash
# Glyph > Import vectors on the real program under Xvfb (the editor test program, whose F12
# writes its state): Ctrl+J in the main window brings up the real file box titled "Import
# vectors"; a drawing chosen there adds what it paints to the glyph as one undo step (a disc, a
# filled path and a stroked line; its invisible frame adds nothing); a damaged
# drawing brings up the "Error" message, and once it is closed the glyph is as it was; Ctrl+Z
# takes the import away. A drawing under a mask comes in whole behind an "Attention" message
# that says so. Screenshots of the imported glyph and of that message are kept in
# <build>/tests/x11-artefacts/ (import-vectors.png, import-masked.png).
# Arguments: the program, the build folder.
set -u
. "$(dirname "$0")/session.bash"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

cat >"$HOME/shapes.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
  <path stroke="none" d="M0 0h100v100H0z" fill="none"/>
  <g transform="translate(50 50)"><circle r="30"/></g>
  <path d="M55 90 H90" fill="none" stroke="#000" stroke-width="8" stroke-linecap="round"/>
  <path d="M10 90 h20 v-20 a10 10 0 0 1 -20 0 z"/>
</svg>
SVG
cat >"$HOME/masked.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
  <mask id="m"><circle cx="12" cy="12" r="6" fill="#fff"/></mask>
  <path d="M0 0h24v24H0z" mask="url(#m)"/>
</svg>
SVG
printf '<svg viewBox="0 0 9 9"><path d="M0 0 L5 5"' >"$HOME/broken.svg"
# Ctrl+J in the main window, then the file (in the home folder) chosen in the real file box.
importfile() {
  timeout 10 xdotool windowfocus --sync "$main" >/dev/null 2>&1
  xdotool key ctrl+j
  choosefile 'Import vectors' "$1"
}

start_xvfb || abort "no X server"
openwith "$font"
contours0=$(value contours)
steps0=$(value undo)

importfile shapes.svg
readstate || abort "no state from the program"
check "the drawing's three painted shapes were added ($contours0 -> $(value contours))" \
  test "$(value contours)" = "$((contours0 + 3))"
check "the import is one undo step ($(value undo), expected $((steps0 + 1)))" \
  test "$(value undo)" = "$((steps0 + 1))"
check "the TrueType glyph stays quadratic ($(value cubic))" test "$(value cubic)" = "0"
screenshot import-vectors.png
check "a screenshot of the imported glyph is kept" test -s "$artefacts/import-vectors.png"

importfile broken.svg
error=$(waitwindow '^Error$' 100)
[ -n "$error" ] || abort "no Error message for a damaged drawing"
closemessage "$error" Error
readstate || abort "no state from the program"
check "the damaged drawing changed nothing ($(value contours) contours, $(value undo) steps)" \
  test "$(value contours),$(value undo)" = "$((contours0 + 3)),$((steps0 + 1))"

xdotool key ctrl+z
readstate || abort "no state from the program"
check "Undo takes the import away ($(value contours) contours)" \
  test "$(value contours),$(value undo)" = "$contours0,$steps0"

importfile masked.svg
attention=$(waitwindow '^Attention$' 100)
[ -n "$attention" ] || abort "no Attention message for a drawing under a mask"
screenshot import-masked.png
closemessage "$attention" Attention
readstate || abort "no state from the program"
check "the masked square came in whole, as the message says ($(value contours) contours)" \
  test "$(value contours),$(value undo)" = "$((contours0 + 1)),$((steps0 + 1))"
finish
