#!/usr/bin/env bash
# File > Save (.gfs) data on the real program under Xvfb (the editor test program, whose F12
# writes its state): a font whose kern table holds class kerning besides its pairs, saved whole
# from the tool bar's button through the "Save glyph data (.gfs)" box and the real file box,
# writes its glyph data file and then shows the "Attention" word naming what the file does not
# carry; Return closes it. A screenshot of the word is kept in
# <build>/tests/x11-artefacts/glyphdata-word-<wm>.png.
# Arguments: the program, the build folder.
set -u
. "$(dirname "$0")/session.bash"
font="$here/../data/fonts/kern_mixed.ttf"

start_xvfb || abort "no X server"
openwith "$font"
putaside
read -r bx by <<<"$(value ButtonSaveglyphs)"
[ -n "$bx" ] || abort "no position of the Save glyph data button"
xdotool mousemove --window "$main" "$bx" $((by + menuh)) click 1
box=$(waitwindow '^Save glyph data \(\.gfs\)$' 100)
[ -n "$box" ] || abort "no 'Save glyph data (.gfs)' box from the tool bar"
timeout 10 xdotool windowfocus --sync "$box" >/dev/null 2>&1
xdotool key Return  # OK: the whole font
typeintosavebox "$root/out/whole.gfs"

word=$(waitwindow '^Attention$' 300)
check "a word after Save (.gfs) data names the kerning the file does not carry" test -n "$word"
check "the glyph data file is written before the word" test -s "$root/out/whole.gfs"
screenshot "glyphdata-word-${VORN_WM:-bare}.png"
[ -n "$word" ] && closemessage "$word" Attention
readstate || abort "no state from the program"
check "the font is now the glyph data file ($(value fontpath))" \
  test "$(value fontpath)" = "$root/out/whole.gfs"
finish
