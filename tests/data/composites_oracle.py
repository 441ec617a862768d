# Writes the flattened TrueType points of a font's composite glyphs, as fontTools computes
# them, for the composite expansion test.
#
# usage: composites_oracle.py FONT INDEX MODE OUT
#   INDEX  font number in a collection (0 for a single font)
#   MODE   all: every composite; transformed: only composites with a transformed component
# Glyphs with point-matched components or scaled component offsets are left out.
# Output: "G <glyph ID> <1 when transformed>" per glyph, then one "C" line per contour with
# "<1 on-curve|0 off-curve>,<x>,<y>" items.
import sys

from fontTools.ttLib import TTFont

SCALED_COMPONENT_OFFSET = 0x0800


def walk(glyf, name, seen=()):
    """(usable, transformed) for a glyph and everything it contains."""
    g = glyf[name]
    if not g.isComposite():
        return True, False
    if name in seen:
        return False, False
    usable, transformed = True, False
    for c in g.components:
        if hasattr(c, "firstPt") or (c.flags & SCALED_COMPONENT_OFFSET):
            usable = False
        if hasattr(c, "transform"):
            transformed = True
        u, t = walk(glyf, c.glyphName, seen + (name,))
        usable = usable and u
        transformed = transformed or t
    return usable, transformed


def main():
    path, index, mode, out = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    font = TTFont(path, fontNumber=index) if path.lower().endswith(".ttc") else TTFont(path)
    glyf = font["glyf"]
    with open(out, "w") as f:
        for gid, name in enumerate(font.getGlyphOrder()):
            g = glyf[name]
            if not g.isComposite():
                continue
            usable, transformed = walk(glyf, name)
            if not usable or (mode == "transformed" and not transformed):
                continue
            coords, ends, flags = g.getCoordinates(glyf)
            f.write("G %d %d\n" % (gid, 1 if transformed else 0))
            start = 0
            for end in ends:
                items = ["%d,%r,%r" % (flags[i] & 1, float(coords[i][0]), float(coords[i][1]))
                         for i in range(start, end + 1)]
                f.write("C " + " ".join(items) + "\n")
                start = end + 1


main()
