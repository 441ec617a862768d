"""overlapcheck.py FONT: fontTools reads the overlap mark (OVERLAP_SIMPLE, flag 0x40 of the
first point) on glyph IDs 1 and 2 ("cross" and "ring") of the overlap fixture saved by the
editor, and on no other glyph; every flag byte but a first one has bit 0x40 clear."""
import sys

from fontTools.ttLib import TTFont

MARKED = {1, 2}

font = TTFont(sys.argv[1])
glyf = font["glyf"]
bad = []
for gid, name in enumerate(font.getGlyphOrder()):
    g = glyf[name]
    if g.numberOfContours <= 0:
        if gid in MARKED:
            bad.append("%s lost its contours" % name)
        continue
    first = bool(g.flags[0] & 0x40)
    if first != (gid in MARKED):
        bad.append("%s: overlap mark %s" % (name, "set" if first else "missing"))
    if any(f & 0x40 for f in list(g.flags)[1:]):
        bad.append("%s: bit 0x40 on a later point" % name)
if bad:
    print("FAIL: " + "; ".join(bad))
    sys.exit(1)
print("overlap marks kept")
