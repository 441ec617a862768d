# Composites of more components than the editor's glyph records keep (tests/data/fonts/wide.ttf:
# a ligature of 34 components, a composite holding it, one of 200 dots, one of exactly 20; one of
# 250, one of 201 and one whose contours would pass the point limit, which the editor cannot
# take): opened, paged through or committed as edited, and saved as .ttf and as .otf.
# ots-sanitize takes each saved font as it is; fontTools and FreeType find the kept glyphs drawn
# as the source draws them and the three beyond the limits empty (widecheck.py); the driver
# reports both at open.
#
# Composites no save could write as they stand (composites_damaged.ttf: leading back to
# themselves, a component past the last glyph; composites_doubling.ttf: a chain doubling at each
# level, past 65,535 points from level 14 on) are left empty and counted at open, and the saves
# pass ots-sanitize; the doubling chain pages through in bounded time. A chain nesting 20 deep
# (composites_deep.ttf) is saved whole, its maxp giving that depth; a composite of exactly 20
# components stays one, with maxp values fontTools agrees with (composites_twenty.ttf). Files
# the open refuses, and a one-glyph font saved as .otf, are refused in words.
source "$(dirname "$0")/common.bash" "$1"
FONTS="$HERE/../data/fonts"
FONT="$FONTS/wide.ttf"
need "$FONT"
KEPT=bar,dot,ring,acute,wrap,lig34,dots200,dots20
for mode in same view edit; do
  for ext in ttf otf; do
    echo "== $mode, .$ext"
    args=()
    [ "$mode" = view ] && args+=(--view)
    [ "$mode" = edit ] && args+=(--edit)
    rm -f "$WORK/out.$ext"
    "$ROUNDTRIP" "$FONT" "$WORK/out.$ext" "${args[@]}" >"$WORK/run.txt"
    grep -q "13 glyphs, 2 turned into contours, 3 left empty" "$WORK/run.txt" ||
      { cat "$WORK/run.txt"; echo "FAIL: the open does not report the glyphs it changed"; exit 1; }
    clean "$WORK/out.$ext"
    /usr/bin/python3 "$HERE/widecheck.py" "$FONT" "$WORK/out.$ext" "$KEPT" dots250,huge,dots201
  done
done

# opened COUNTS: the driver's open reported these counts ("14 glyphs, 1 turned into contours,
# 9 left empty").
opened() {
  grep -q "$1" "$WORK/run.txt" || { cat "$WORK/run.txt"; echo "FAIL: the open does not report: $1"; exit 1; }
}

DAMAGED="$FONTS/composites_damaged.ttf"
need "$DAMAGED"
for ext in ttf otf; do
  echo "== damaged composites, .$ext"
  rm -f "$WORK/out.$ext"
  "$ROUNDTRIP" "$DAMAGED" "$WORK/out.$ext" --view >"$WORK/run.txt"
  opened "14 glyphs, 1 turned into contours, 9 left empty"
  clean "$WORK/out.$ext"
  /usr/bin/python3 "$HERE/widecheck.py" "$DAMAGED" "$WORK/out.$ext" base,accent \
    selfref,pairA,pairB,triA,triB,triC,onlyloop,past,wideloop
  # The composite using a glyph of the pair is drawn as its accent alone; the wide one as its
  # 20 squares.
  /usr/bin/python3 - "$WORK/out.$ext" <<'EOF'
import sys
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
gs = font.getGlyphSet()
order = font.getGlyphOrder()
for name, box, contours in ((order[9], (50, 400, 150, 500), 1), (order[13], (0, 0, 390, 300), 20)):
    b, r = BoundsPen(gs), DecomposingRecordingPen(gs)
    gs[name].draw(b)
    gs[name].draw(r)
    n = sum(1 for op, _ in r.value if op == "closePath")
    if b.bounds != box or n != contours:
        sys.exit("FAIL: glyph %s draws %s in %d contours, not %s in %d" % (name, b.bounds, n, box, contours))
EOF
done

DOUBLING="$FONTS/composites_doubling.ttf"
need "$DOUBLING"
echo "== doubling chain, .ttf"
"$ROUNDTRIP" "$DOUBLING" "$WORK/out.ttf" --view >"$WORK/run.txt"
opened "28 glyphs, 0 turned into contours, 11 left empty"
# Paging through takes the time the points kept cost (under 0.1 s here; seconds when every
# level was expanded whole).
awk '$1 == "view" && $2 + 0 > 1500 { print "FAIL: paging through took " $2 " ms"; exit 1 }' "$WORK/run.txt"
clean "$WORK/out.ttf"
/usr/bin/python3 "$HERE/widecheck.py" "$DOUBLING" "$WORK/out.ttf" \
  leaf,tri,c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12,c13,exact \
  c14,c15,c16,c17,c18,c19,c20,c21,c22,c23,c24
# Level 10 (glyph ID 12) draws 1,024 squares, more contours than a glyph holds: no CFF outline
# for it.
rm -f "$WORK/out.otf"
refused "Glyph 12: its components cannot be turned into contours, as CFF outlines must be." \
  "$DOUBLING" "$WORK/out.otf"

# A chain of composites nesting 20 deep keeps its glyphs, and maxp gives the whole depth (a
# value short of it, 16 or 17, is what ots-sanitize repairs).
DEEP="$FONTS/composites_deep.ttf"
need "$DEEP"
echo "== a chain 20 deep, .ttf"
"$ROUNDTRIP" "$DEEP" "$WORK/out.ttf" >/dev/null
clean "$WORK/out.ttf"
/usr/bin/python3 "$HERE/widecheck.py" "$DEEP" "$WORK/out.ttf" \
  leaf,d1,d2,d3,d4,d5,d6,d7,d8,d9,d10,d11,d12,d13,d14,d15,d16,d17,d18,d19,d20 ""
/usr/bin/python3 -c '
import sys
from fontTools.ttLib import TTFont
depth = TTFont(sys.argv[1])["maxp"].maxComponentDepth
if depth != 20:
    sys.exit("FAIL: maxp maxComponentDepth %d, the chain nests 20 deep" % depth)' "$WORK/out.ttf"

# A composite of 20 components, as many as a glyph record keeps, stays a composite; one of 21
# opens as its contours. The source's maxp says nothing: the save's values are its own, and
# must be those fontTools works out from the glyphs.
TWENTY="$FONTS/composites_twenty.ttf"
need "$TWENTY"
echo "== composites of 20 and 21 components, .ttf"
"$ROUNDTRIP" "$TWENTY" "$WORK/out.ttf" >"$WORK/run.txt"
opened "5 glyphs, 1 turned into contours, 0 left empty"
clean "$WORK/out.ttf"
/usr/bin/python3 "$HERE/widecheck.py" "$TWENTY" "$WORK/out.ttf" leaf,pair,c20,c21 ""
/usr/bin/python3 -c '
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
glyf, order = font["glyf"], font.getGlyphOrder()
c20, c21 = glyf[order[3]], glyf[order[4]]
if not c20.isComposite() or len(c20.components) != 20 or c21.isComposite():
    sys.exit("FAIL: c20 is not the composite of 20 components, or c21 not its contours")
fields = ("maxPoints", "maxContours", "maxCompositePoints", "maxCompositeContours",
          "maxComponentElements", "maxComponentDepth")
saved = [getattr(font["maxp"], f) for f in fields]
font["maxp"].recalc(font)
worked = [getattr(font["maxp"], f) for f in fields]
if saved != worked or worked[4:] != [20, 2]:
    sys.exit("FAIL: maxp %s is %s; the glyphs give %s" % (fields, saved, worked))' "$WORK/out.ttf"

# Files of other kinds, and fonts that cannot be opened, are refused in words.
echo "== refused files"
rm -f "$WORK/out.ttf"
refused "This is a WOFF web font. Convert it to .ttf or .otf first." "$FONTS/web.woff" "$WORK/out.ttf"
refused "This is a WOFF2 web font. Convert it to .ttf or .otf first." "$FONTS/web.woff2" "$WORK/out.ttf"
refused "This is a Mac resource font (.dfont). Convert it to .ttf or .otf first." \
  "$FONTS/mac.dfont" "$WORK/out.ttf"
refused "The font has no name table, which every font needs." "$FONTS/noname.ttf" "$WORK/out.ttf"
refused "The font's units per em (head table) are 0, not within 16 to 16384." \
  "$FONTS/em0.ttf" "$WORK/out.ttf"

# A font of one glyph: a .ttf, but no .otf (readers refuse CFF outlines of one glyph).
echo "== one glyph"
ONE="$FONTS/oneglyph.ttf"
"$ROUNDTRIP" "$ONE" "$WORK/out.ttf" >/dev/null
clean "$WORK/out.ttf"
rm -f "$WORK/out.otf"
refused "An .otf font needs at least two glyphs: add a glyph, or save as .ttf." "$ONE" "$WORK/out.otf"

# Stretched over all glyphs, every glyph is cubic, the empty .notdef too: the .ttf is refused
# naming the first glyph with curves (glyph 1, "a"), not the empty one; converted back to
# TrueType curves, it is saved.
echo "== cubic glyphs"
printf 'STRETCH 110 100\n' >"$WORK/stretch.atn"
rm -f "$WORK/out.ttf"
refused "The first is glyph 1 (a)." "$FONT" "$WORK/out.ttf" --action "$WORK/stretch.atn"
printf 'STRETCH 110 100\nTRUETYPE\n' >"$WORK/stretch.atn"
"$ROUNDTRIP" "$FONT" "$WORK/out.ttf" --action "$WORK/stretch.atn" >/dev/null
clean "$WORK/out.ttf"
echo "PASS"
