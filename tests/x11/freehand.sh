#!/usr/bin/env bash
# Freehand on the real program under Xvfb, drawn as a hand draws with the mouse: whole-pixel
# steps one to three pixels apart, shaken by a pixel (each position any whole pixel within a
# pixel of the path) or more (a pixel either way in x and in y at every step), from fixed
# sequences. Circles and triangles at three zooms (the glyph fitted to the view, a middle one and
# a close one of about 1.7 pixels per unit) on a TrueType font (DejaVu Sans, quadratic curves)
# and a CFF font (Cantarell, cubic curves). Each stroke becomes one closed contour of few points
# on the curve (a circle at most 8, a triangle at most 5: every node and, in a quadratic
# outline, every implied point between two control points counts), the triangle's corners are
# corner nodes where they were drawn, and the curve lies where the stroke was drawn: every point
# drawn within a pixel and a half of it and it as near the shape meant (plus the rounding of its
# points to whole units; a hand that shook more is followed within its shake). The counts are
# printed for each stroke. The close-zoom circle and triangle on DejaVu Sans are kept, saved as a
# .ttf and read back with fontTools, and a screenshot of them is kept in
# <build>/tests/x11-artefacts/freehand.png.
# Arguments: the program, the build folder.
set -u
ttf=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
otf=/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf
if [ ! -f "$ttf" ] || [ ! -f "$otf" ]; then
  echo "SKIPPED: DejaVu Sans or Cantarell is not installed"
  exit 0
fi
. "$(dirname "$0")/session.bash"
start_xvfb || abort "no X server"

# stroke MODE SEED circle CX CY R | stroke MODE SEED X Y X Y X Y: the mouse positions of a
# closed stroke along the shape, a line of "x y" pairs.
stroke() { /usr/bin/python3 "$here/inputs.py" stroke "$@"; }

# judge MODE ZOOM MENUH "DRAWN" "CURVE" "CORNERS" SHAPE...: where the curve lies against the
# points drawn and the shape meant, and for a triangle whether a corner node lies at each corner;
# prints the measures and fails with the first that is off.
judge() {
  /usr/bin/python3 - "$@" <<'PY'
import math, sys
mode, zoom, menuh = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
def pairs(text, dy=0.0):
    v = list(map(float, text.split()))
    return [(v[i], v[i + 1] + dy) for i in range(0, len(v), 2)]
drawn, curve, corners = pairs(sys.argv[4]), pairs(sys.argv[5], menuh), pairs(sys.argv[6], menuh)
shape = sys.argv[7:]
if shape[0] == "circle":
    cx, cy, r = map(float, shape[1:])
    meant = [(cx + r * math.cos(k * math.pi / 1000), cy - r * math.sin(k * math.pi / 1000)) for k in range(2001)]
    tips = []
else:
    v = list(map(float, shape))
    tips = [(v[i], v[i + 1]) for i in range(0, len(v), 2)]
    meant = tips + tips[:1]
def distance(poly, m):
    best = 1e18
    for (ax, ay), (bx, by) in zip(poly, poly[1:]):
        dx, dy = bx - ax, by - ay
        l2 = dx * dx + dy * dy
        t = max(0.0, min(1.0, ((m[0] - ax) * dx + (m[1] - ay) * dy) / l2)) if l2 > 0 else 0.0
        best = min(best, math.hypot(ax + t * dx - m[0], ay + t * dy - m[1]))
    return best
units = math.sqrt(0.5) * zoom
more = mode == "more"
drawnoff = max(distance(curve, m) for m in drawn)
shapeoff = max(distance(meant, c) for c in curve)
corneroff = max([min([math.hypot(c[0] - t[0], c[1] - t[1]) for c in corners] or [1e9]) for t in tips] or [0])
print("drawn points within %.2f px of the curve, the curve within %.2f px of the shape meant%s" %
      (drawnoff, shapeoff, ", corner nodes within %.2f px of the corners" % corneroff if tips else ""))
if drawnoff > (3 if more else 1.5) + units:
    sys.exit("a point drawn lies %.2f px from the curve" % drawnoff)
if shapeoff > (2.5 if more else 1.5) + units:
    sys.exit("the curve strays %.2f px from the shape meant" % shapeoff)
if tips and corneroff > (3 if more else 2):
    sys.exit("no corner node within %.2f px of a corner" % corneroff)
PY
}

# run FONT: opens the font, chooses Freehand and draws at three zooms.
run() {
  local font=$1 palette menuh zoom0 close level steps zk cx cy mode seed name shape drawn before
  local left top right bottom contours limit msg bx by xy args i
  openwith "$font"
  putaside
  xdotool windowraise "$palette"
  readstate || abort "no state from the program"
  read -r bx by <<<"$(value ToolFreehand)"
  xdotool mousemove "$bx" "$by" click 1
  sleep 0.2
  readstate || abort "no state from the program"
  [ "$(value curtool)" = "15" ] || abort "the palette did not choose Freehand ($(value curtool))"
  # Zoom steps of 1.25 from the fitted view to about 1.7 pixels per unit, and half as many.
  zoom0=$(value zoom)
  close=$(awk -v z="$zoom0" 'BEGIN {printf "%d", log(1.7 / z) / log(1.25) + 0.5}')
  for level in far middle close; do
    steps=0
    [ "$level" = far ] || steps=$((close / 2))
    [ "$level" = close ] && steps=$((close - close / 2))
    zk=""
    for ((i = 0; i < steps; i++)); do zk="$zk plus"; done
    [ -n "$zk" ] && xdotool key --delay 50 $zk
    readstate || abort "no state from the program"
    zoom=$(value zoom)
    read -r left top right bottom <<<"$(value view)"
    cx=$(((left + right) / 2))
    cy=$(((top + bottom) / 2 + menuh))
    for mode in pixel more; do
      for seed in 1 2; do
        if [ "$seed" = 1 ]; then
          name=circle
          shape="circle $((cx + 90)) $cy 70"
        else
          name=triangle
          shape="$((cx - 190)) $((cy + 50)) $((cx - 130)) $((cy - 60)) $((cx - 60)) $((cy + 50))"
        fi
        drawn=$(stroke "$mode" "$seed" $shape)
        contours=$(value closedcontours)
        before=$(value undo)
        # One xdotool for the whole stroke: the moves a pixel or three apart, a few milliseconds
        # between them, as a hand's mouse reports them.
        read -r -a xy <<<"$drawn"
        args=(mousemove --window "$main" "${xy[0]}" "${xy[1]}" sleep 0.1 mousedown 1)
        for ((i = 2; i < ${#xy[@]}; i += 2)); do
          args+=(mousemove --window "$main" "${xy[i]}" "${xy[i + 1]}" sleep 0.008)
        done
        args+=(sleep 0.1 mouseup 1)
        xdotool "${args[@]}"
        sleep 0.3
        readstate || abort "no state from the program"
        limit=8
        [ "$name" = circle ] || limit=5
        echo "${font##*/} zoom $zoom, $name, shaken by $mode: $(value lastoncurve) points on the curve, $(value lastnodes) of them real nodes ($(value strokepoints) of $((${#xy[@]} / 2)) mouse positions seen)"
        check "${font##*/} at zoom $zoom: the $name shaken by $mode became one more closed contour ($(value closedcontours))" \
          test "$(value closedcontours)" = "$((contours + 1))"
        check "${font##*/} at zoom $zoom: the $name shaken by $mode has at most $limit points on the curve ($(value lastoncurve))" \
          test "$(value lastoncurve)" -le "$limit"
        if ! msg=$(judge "$mode" "$zoom" "$menuh" "$drawn" "$(value lastcurve)" "$(value lastcorners)" $shape 2>&1); then
          check "${font##*/} at zoom $zoom: the $name shaken by $mode lies where it was drawn: $msg" false
        else
          echo "  $msg"
          check "the curve lies where it was drawn" true
        fi
        if [ "$level" = close ] && [ "$mode" = pixel ] && [ "$font" = "$ttf" ]; then
          # Kept for the screenshot and the saved font.
          kept="$kept $(value lastoncurve) $(value lastnodes)"
          [ "$seed" = 2 ] && screenshot freehand.png
          continue
        fi
        xdotool key ctrl+z
        readstate || abort "no state from the program"
        check "Undo takes the stroke back ($(value undo), expected $before)" test "$(value undo)" = "$before"
      done
    done
  done
  if [ "$font" = "$ttf" ]; then
    # Saved as a .ttf, the glyph holds the circle and the triangle kept at the close zoom as
    # fontTools reads them: as many points on the curve (on-curve points, and the implied one
    # between two off-curve points), as many of them real.
    saveas "$root/out/freehand.ttf"
    check "fontTools reads the circle and the triangle with the points on the curve the editor had ($kept)" \
      /usr/bin/python3 - "$root/out/freehand.ttf" $kept <<'PY'
import sys
from fontTools.ttLib import TTFont
glyph = TTFont(sys.argv[1])["glyf"][".notdef"]
want = list(map(int, sys.argv[2:]))
ends, got = glyph.endPtsOfContours, []
for c in (len(ends) - 2, len(ends) - 1):
    first = ends[c - 1] + 1 if c > 0 else 0
    on = [glyph.flags[i] & 1 for i in range(first, ends[c] + 1)]
    implied = sum(1 for i in range(len(on)) if not on[i] and not on[i - 1])
    got += [sum(on) + implied, sum(on)]
print("fontTools: points on the curve and real ones", got)
sys.exit(0 if got == want else 1)
PY
  fi
  kill "$PROG_PID" 2>/dev/null
  wait "$PROG_PID" 2>/dev/null
  PROG_PID=""
}

# The TrueType font here, the CFF font in freehand_cff.sh (which sources this file): two tests
# of half the length, each well inside its time limit on a loaded machine.
if [ "${FREEHAND_FONT:-ttf}" = ttf ]; then
  kept=""
  run "$ttf"
  check "a screenshot of a close-zoom Freehand circle and triangle is kept" test -s "$artefacts/freehand.png"
else
  run "$otf"
fi
finish
