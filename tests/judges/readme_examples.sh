# The README's example scripts, taken from README.md as they stand (fenced blocks whose first
# line is "# NAME.atn", "# NAME.cwz" or "# NAME.feax"). The action script runs alone over every
# glyph of DejaVu Sans, whose composites take their metrics from components earlier in the font
# (some of them composites themselves): fontTools finds every glyph, composites included, drawn
# as before with both side bearings 20 units wider, once. Over DejaVu Sans Mono, a fixed-pitch
# font, it moves every drawing 20 units left and every advance stays (the null glyph takes the
# common one), as README says. Then all three run on Liberation Sans
# before saving (roundtrip --action --composites --features): ots-sanitize accepts the font;
# fontTools finds every glyph of the source 20 units wider on either side, the caron letters
# Liberation lacks made of their base and the caron, and the liga feature's two ligatures;
# HarfBuzz shapes "fi" and "fl" into them.
source "$(dirname "$0")/common.bash" "$1"
SRC="$(cd "$HERE/../.." && pwd)"
LIBERATION=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
SANS=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
MONO=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
need "$LIBERATION"
need "$SANS"
need "$MONO"

# Each example block into a file of its own name.
awk -v dir="$WORK" '
  /^```/ { if (inblock) { inblock = 0; if (out) close(out); out = "" } else { inblock = 1; first = 1 } next }
  inblock && first { first = 0; if (match($0, /^# [a-z]+\.(atn|cwz|feax)/)) { out = dir "/" substr($2, 1, length($2) - 1) } }
  inblock && out { print > out }
' "$SRC/README.md"
for f in sidebearings.atn carons.cwz liga.feax; do
  [ -s "$WORK/$f" ] || { echo "FAIL: README.md has no example $f"; exit 1; }
done

# What makes DejaVu Sans the font to try: composites that take their metrics from an earlier
# glyph, simple or composite, so a run reaches the lender before the composite.
/usr/bin/python3 - "$SANS" <<'PY'
import sys
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
glyf, order = font["glyf"], {n: i for i, n in enumerate(font.getGlyphOrder())}
lent = {"simple": 0, "composite": 0}
for name in font.getGlyphOrder():
    g = glyf[name]
    for c in g.components if g.isComposite() else ():
        if c.flags & 0x0200 and order[c.glyphName] < order[name]:
            lent["composite" if glyf[c.glyphName].isComposite() else "simple"] += 1
print(f"DejaVu Sans: composites lent metrics by an earlier glyph: {lent}")
if lent["simple"] < 100 or lent["composite"] < 10:
    sys.exit("FAIL: the font no longer holds the composites this judge needs")
PY

echo "== sidebearings.atn over DejaVu Sans"
"$ROUNDTRIP" "$SANS" "$WORK/sans.ttf" --action "$WORK/sidebearings.atn" >/dev/null
clean "$WORK/sans.ttf"
/usr/bin/python3 "$HERE/actioncheck.py" "$WORK/sans.ttf" "$SANS" "sides 20"

echo "== sidebearings.atn over DejaVu Sans Mono (fixed pitch)"
"$ROUNDTRIP" "$MONO" "$WORK/mono.ttf" --action "$WORK/sidebearings.atn" >/dev/null
clean "$WORK/mono.ttf"
/usr/bin/python3 "$HERE/actioncheck.py" --fixedpitch "$WORK/mono.ttf" "$MONO" "sides 20"
/usr/bin/python3 - "$WORK/mono.ttf" "$MONO" <<'PY'
import sys
from fontTools.ttLib import TTFont

# What README says, in the saved files' own terms: a glyph with ink has its ink 20 units nearer
# its origin (xMin less the left side bearing, as renderers place it) and its advance as before.
saved, source = TTFont(sys.argv[1]), TTFont(sys.argv[2])
def ink(font, name):
    g = font["glyf"][name]
    coords = g.getCoordinates(font["glyf"])[0]
    return min(x for x, _ in coords) - (g.xMin - font["hmtx"][name][1]), font["hmtx"][name][0]
moved = 0
for name, sname in zip(source.getGlyphOrder(), saved.getGlyphOrder()):
    g = source["glyf"][name]
    if g.isComposite() or g.numberOfContours <= 0:
        continue
    (was, advance), now = ink(source, name), ink(saved, sname)
    if now != (was - 20, advance):
        sys.exit(f"FAIL: {name}: ink from the origin and advance {now}, source {(was, advance)}")
    moved += 1
print(f"ok: {moved} simple glyphs moved 20 units left, advances kept")
PY

echo "== all three on Liberation Sans"
"$ROUNDTRIP" "$LIBERATION" "$WORK/out.ttf" --action "$WORK/sidebearings.atn" \
  --composites "$WORK/carons.cwz" --features "$WORK/liga.feax"
clean "$WORK/out.ttf"
/usr/bin/python3 "$HERE/actioncheck.py" --appended "$WORK/out.ttf" "$LIBERATION" "sides 20"

/usr/bin/python3 - "$LIBERATION" "$WORK/out.ttf" <<'PY'
import subprocess
import sys
from fontTools.ttLib import TTFont

src, out = TTFont(sys.argv[1]), TTFont(sys.argv[2])
failures = []
scmap, ocmap = src.getBestCmap(), out.getBestCmap()

# Caron letters: made, from the base letter and the caron.
glyf = out["glyf"]
for target, base in ((0x01CD, 0x41), (0x01CE, 0x61), (0x01D1, 0x4F), (0x01D2, 0x6F)):
    if target in scmap:
        failures.append(f"U+{target:04X} was in the source font: the example proves nothing")
    name = ocmap.get(target)
    if name is None:
        failures.append(f"U+{target:04X} not made")
        continue
    g = glyf[name]
    parts = sorted(c.glyphName for c in g.components) if g.isComposite() else []
    if parts != sorted([ocmap[base], ocmap[0x02C7]]):
        failures.append(f"U+{target:04X} is made of {parts}")
    else:
        mark = next(c for c in g.components if c.glyphName == ocmap[0x02C7])
        basebox = glyf[ocmap[base]]
        markbox = glyf[ocmap[0x02C7]]
        if markbox.yMin + mark.y < basebox.yMax:
            failures.append(f"U+{target:04X}: the caron is not above the letter")

# The ligatures.
subs = {}
gsub = out["GSUB"].table if "GSUB" in out else None
if gsub:
    for rec in gsub.FeatureList.FeatureRecord:
        if rec.FeatureTag != "liga":
            continue
        for i in rec.Feature.LookupListIndex:
            for st in gsub.LookupList.Lookup[i].SubTable:
                st = getattr(st, "ExtSubTable", st)
                for first, ligs in getattr(st, "ligatures", {}).items():
                    for lig in ligs:
                        subs[tuple([first] + lig.Component)] = lig.LigGlyph
for a, b, lig in (("f", "i", 0xFB01), ("f", "l", 0xFB02)):
    key = (ocmap[ord(a)], ocmap[ord(b)])
    if subs.get(key) != ocmap[lig]:
        failures.append(f"liga: {a} {b} -> {subs.get(key)}, want {ocmap[lig]}")

# HarfBuzz applies them.
for word, lig in (("fi", 0xFB01), ("fl", 0xFB02)):
    shaped = subprocess.run(["hb-shape", "--no-positions", "--no-clusters", sys.argv[2], word],
                            capture_output=True, text=True).stdout.strip()
    if shaped != f"[{ocmap[lig]}]":
        failures.append(f"hb-shape {word} gives {shaped}, want [{ocmap[lig]}]")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
PY
echo "PASS"
