#!/usr/bin/env bash
# The picture boxes of View > Background image > Insert and of Trace graphic's Load graphic on
# the real program under Xvfb, with a font opened from a folder of the user's: each box opens
# in the folder of the last picture chosen in it, else in the font's folder (never on an empty
# list of recent files), so a name typed there, without going to a folder first, is the picture
# next to the font or to the last picture; a cancelled box keeps the picture shown. Screenshots
# of the two boxes are kept in <build>/tests/x11-artefacts/picturebox-background.png and
# picturebox-trace.png.
# Arguments: the program, the build folder.
set -u
. "$(dirname "$0")/session.bash"

mkdir -p "$HOME/fonts/more"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$HOME/fonts/"
# Two rings as PNG files: one beside the font, one in a folder below it.
/usr/bin/python3 "$here/inputs.py" ring "$HOME/fonts/ring.png" "$HOME/fonts/more/other.png"

# Types NAME into the file box titled TITLE as it opened (no folder chosen first) and keeps a
# screenshot of the box as SHOT: typename TITLE NAME [SHOT]. Ctrl+L brings up the box's name
# field.
typename() {
  local box
  box=$(waitwindow "^$1\$" 100)
  [ -n "$box" ] || abort "no file box '$1'"
  timeout 10 xdotool windowfocus --sync "$box" >/dev/null 2>&1
  sleep 0.5
  if [ -n "${3:-}" ]; then
    local place
    place=$(placeof "$box")
    /usr/bin/python3 "$here/xwdtool.py" png "$screen" "$artefacts/$3" "${place%,*}" "${place#*,}" \
      $(windowsize "$box" | tr x ' ')
  fi
  xdotool key ctrl+l
  xdotool type --delay 20 "$2"
  xdotool key Return
  waitgone "^$1\$" || abort "the file box '$1' stayed open with '$2' typed"
  sleep 0.5
}
# The toolkit remembers that the last box showed its name field, and Ctrl+L would hide it:
# every box opens as at the first time.
firsttime() { rm -f "$XDG_CONFIG_HOME/gtk-2.0/gtkfilechooser.ini"; }
# View > Background image > Insert through the menus' keys: the View menu's last item but one.
insertbackground() {
  firsttime
  timeout 10 xdotool windowfocus --sync "$main" >/dev/null 2>&1
  xdotool key F10
  sleep 0.3
  xdotool key Right Right
  sleep 0.3
  xdotool key Up Up Right
  sleep 0.3
  xdotool key Return
}

start_xvfb || abort "no X server"
# Started from another folder than the font's, as from a desktop menu.
(cd / && exec "$prog" "$root" "$HOME/fonts/DejaVuSans.ttf") >"$log" 2>&1 &
PROG_PID=$!
main=$(waitwindow '^Vorn light 3\.2  -  ' 1200)
[ -n "$main" ] || abort "no main window with the font open"

insertbackground
typename Open ring.png picturebox-background.png
readstate || abort "no state from the program"
check "the background box opened in the font's folder: ring.png there loaded ($(value background))" \
  test "$(value background)" = "1 1 $HOME/fonts/ring.png"
insertbackground
typename Open more/other.png
readstate || abort "no state from the program"
check "a path typed there loaded ($(value background))" \
  test "$(value background)" = "1 1 $HOME/fonts/more/other.png"
insertbackground
typename Open other.png
readstate || abort "no state from the program"
check "the next box opened in the last picture's folder ($(value background))" \
  test "$(value background)" = "1 1 $HOME/fonts/more/other.png"
# Insert again, the box closed with Escape: the picture shown stays and no message comes.
insertbackground
box=$(waitwindow '^Open$' 100)
[ -n "$box" ] || abort "no file box 'Open'"
timeout 10 xdotool windowfocus --sync "$box" >/dev/null 2>&1
sleep 0.5
xdotool key Escape
waitgone '^Open$' || abort "Escape left the file box open"
check "no message after a cancelled box" test -z "$(waitwindow '^Error$' 10)"
readstate || abort "no state from the program"
check "a cancelled box kept the picture ($(value background))" \
  test "$(value background)" = "1 1 $HOME/fonts/more/other.png"
screenshot picturebox-cancelled.png

# Trace graphic from the tool bar, Load graphic on its first page; Cancel ends it.
read -r tx ty <<<"$(value ButtonTrace)"
menuh=$(($(xwininfo -id "$main" | awk '/^  Height:/ {print $2}') - $(value formheight)))
xdotool windowmove "$(value mapwindow)" 1010 100
sleep 0.3
xdotool mousemove --window "$main" "$tx" $((ty + menuh)) click 1
tracer=$(waitwindow '^Trace graphic$' 100)
[ -n "$tracer" ] || abort "no Trace graphic dialog from the tool bar"
firsttime
xdotool mousemove --window "$tracer" 516 273 click 1  # Load graphic
typename 'Load graphic' ring.png picturebox-trace.png
xdotool mousemove --window "$tracer" 566 499 click 1  # Cancel
waitgone '^Trace graphic$' || abort "Cancel left the Trace graphic dialog open"
readstate || abort "no state from the program"
check "the Load graphic box opened in the font's folder: ring.png there loaded ($(value tracepicture))" \
  test "$(value tracepicture)" = "$HOME/fonts/ring.png"
check "screenshots of the two boxes are kept" \
  test -s "$artefacts/picturebox-background.png" -a -s "$artefacts/picturebox-trace.png"
finish
