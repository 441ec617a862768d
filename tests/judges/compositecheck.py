#!/usr/bin/python3
"""Judges a font saved after the composite wizard ran (roundtrip --composites).

compositecheck.py SOURCE SAVED REQUEST...

Each REQUEST is TARGET=BASE+MARK@CODE/KIND (hexadecimal character codes, CODE the position
code 1..15, KIND "kept" or "decomposed"): SOURCE has no glyph for TARGET, SAVED has a new glyph
for it, the BASE glyph with the MARK glyph placed at CODE. Or TARGET=BASE: TARGET maps to BASE's
glyph. A BASE may be the TARGET of an earlier request.

The expected placement is worked out here from SOURCE's glyph boxes and metrics. FreeType and
HarfBuzz's own glyph functions (through hb-shape) must both give the new glyph the ink box and
advance that follow; fontTools must see a kept glyph as the base's components (or the base
itself) with the mark's component at its offset, and a decomposed one as a simple glyph with
the contours of both. Every new glyph is saved drawn from its origin line: its left side
bearing is its xMin, and a kept glyph's offsets are the editor's less its origin (plus each
component glyph's own origin, where that glyph is drawn from its own). Exits non-zero with a
reason at the first difference.
"""
import re
import subprocess
import sys

from fontTools.ttLib import TTFont


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def centre(lo, hi):
    return lo + round((hi - lo) / 2)  # halves to even, as Python rounds


# Per position code: where the mark goes across and up (B the base's box, M the mark's, as
# (xmin, ymin, xmax, ymax); xh the x-height) and the gap's direction.
ACROSS = {
    "C": lambda b, m: centre(b[0], b[2]) - centre(m[0], m[2]),
    "L": lambda b, m: b[0] - m[0],
    "R": lambda b, m: b[2] - m[2],
    "before": lambda b, m: b[0] - m[2],
    "after": lambda b, m: b[2] - m[0],
}
UP = {
    "above": lambda b, m, xh: b[3] - m[1],
    "below": lambda b, m, xh: b[1] - m[3],
    "x": lambda b, m, xh: xh - m[1],
    "top": lambda b, m, xh: b[3] - m[3],
    "middle": lambda b, m, xh: centre(b[1], b[3]) - centre(m[1], m[3]),
    "bottom": lambda b, m, xh: b[1] - m[1],
    "own": lambda b, m, xh: 0,
}
CODES = {
    1: ("C", "above", 0, 1), 2: ("C", "below", 0, -1), 3: ("C", "x", 0, 1),
    4: ("L", "above", 0, 1), 5: ("L", "below", 0, -1),
    6: ("before", "top", -1, 0), 7: ("before", "middle", -1, 0), 8: ("before", "bottom", -1, 0),
    9: ("R", "above", 0, 1), 10: ("R", "below", 0, -1),
    11: ("after", "top", 1, 0), 12: ("after", "middle", 1, 0), 13: ("after", "bottom", 1, 0),
    14: ("before", "own", -1, 0), 15: ("after", "own", 1, 0),
}


class Glyph:
    """What the wizard knows of a glyph: its box, origin and advance lines, its components
    (name, dx, dy) when composite, its contour count."""

    def __init__(self, box, origin, advance, components, contours):
        self.box, self.origin, self.advance = box, origin, advance
        self.components, self.contours = components, contours


def sourceglyph(font, code):
    name = font.getBestCmap().get(code)
    if name is None:
        fail("the source has no glyph for U+%04X" % code)
    g = font["glyf"][name]
    advance, lsb = font["hmtx"][name]
    box = (g.xMin, g.yMin, g.xMax, g.yMax) if g.numberOfContours else (0, 0, 0, 0)
    components = None
    if g.isComposite():
        components = [(c.glyphName, c.x, c.y) for c in g.components]
    return Glyph(box, box[0] - lsb, advance, components, drawncontours(g, font["glyf"])), name


def sourceorigin(font, name):
    """The origin line of a source glyph (its xMin less its left side bearing)."""
    g = font["glyf"][name]
    return g.xMin - font["hmtx"][name][1] if g.numberOfContours else 0


def drawncontours(g, glyf):
    """Contours the editor keeps: not a lone point, nor one point with its control point."""
    if g.numberOfContours <= 0:
        return 0
    _, ends, flags = g.getCoordinates(glyf)
    starts = [0] + [e + 1 for e in ends[:-1]]
    return sum(1 for a, e in zip(starts, ends)
               if e - a + 1 > 2 or (e - a + 1 == 2 and all(flags[i] & 1 for i in (a, e))))


def expected(font, built, base, mark, code):
    b, bname = built[base] if base in built else sourceglyph(font, base)
    m, mname = built[mark] if mark in built else sourceglyph(font, mark)
    upem = font["head"].unitsPerEm
    gap = round(upem * 0.05)
    across, up, xdir, ydir = CODES[code]
    # A font without an x-height (OS/2 before version 2, or 0) is given the top of its "x".
    xh = getattr(font["OS/2"], "sxHeight", 0) or sourceglyph(font, 0x78)[0].box[3]
    dx = ACROSS[across](b.box, m.box) + xdir * gap
    dy = UP[up](b.box, m.box, xh) + ydir * gap
    mbox = (m.box[0] + dx, m.box[1] + dy, m.box[2] + dx, m.box[3] + dy)
    box = (min(b.box[0], mbox[0]), min(b.box[1], mbox[1]),
           max(b.box[2], mbox[2]), max(b.box[3], mbox[3]))
    widening = m.box[2] - m.box[0] + gap
    origin = b.origin - (widening if xdir < 0 else 0)
    advance = b.advance + (b.origin - origin) + (widening if xdir > 0 else 0)
    # A kept glyph holds the base's components (one level flattened) and then the mark.
    basecomponents = b.components or [(bname, 0, 0)]
    markcomponents = [(n, x + dx, y + dy) for n, x, y in (m.components or [(mname, 0, 0)])]
    return Glyph(box, origin, advance, basecomponents + markcomponents, b.contours + m.contours)


def shape(path, funcs, text):
    out = subprocess.run(["hb-shape", "--font-funcs=" + funcs, "--no-glyph-names", "--show-extents",
                          "--features=-kern", path, text], check=True, capture_output=True,
                         text=True).stdout
    glyphs = []
    for item in out.strip().strip("[]").split("|"):
        m = re.fullmatch(r"(\d+)=\d+(?:@-?\d+,-?\d+)?\+(-?\d+)<(-?\d+),(-?\d+),(-?\d+),(-?\d+)>", item)
        if not m:
            fail("hb-shape output %r" % item)
        glyphs.append(tuple(int(v) for v in m.groups()))
    return glyphs


def main():
    source, saved = TTFont(sys.argv[1]), TTFont(sys.argv[2])
    scmap, ocmap = source.getBestCmap(), saved.getBestCmap()
    oldcount = len(source.getGlyphOrder())
    built, checks = {}, []
    for request in sys.argv[3:]:
        m = re.fullmatch(r"([0-9A-F]{4})=([0-9A-F]{4})(?:\+([0-9A-F]{4})@(\d+)/(kept|decomposed))?",
                         request)
        if not m:
            fail("request %r" % request)
        target, base = int(m.group(1), 16), int(m.group(2), 16)
        if target in scmap:
            fail("the source already has U+%04X" % target)
        if target not in ocmap:
            fail("U+%04X has no glyph in the saved font" % target)
        if not m.group(3):
            if ocmap[target] != ocmap.get(base):
                fail("U+%04X maps to %s, not to U+%04X's glyph" % (target, ocmap[target], base))
            continue
        want = expected(source, built, base, int(m.group(3), 16), int(m.group(4)))
        name = ocmap[target]
        built[target] = (want, name)
        if saved.getGlyphID(name) < oldcount:
            fail("U+%04X maps to %s, not to a new glyph" % (target, name))
        g = saved["glyf"][name]
        if g.xMin != saved["hmtx"][name][1]:
            fail("U+%04X's left side bearing %d, its outline's xMin %d" % (target, saved["hmtx"][name][1], g.xMin))
        if m.group(5) == "kept":
            got = [(c.glyphName, c.x, c.y) for c in g.components] if g.isComposite() else None
            placed = [(n, x - want.origin + sourceorigin(source, n), y) for n, x, y in want.components]
            if got != placed:
                fail("U+%04X's components %s, expected %s" % (target, got, placed))
        elif g.isComposite() or drawncontours(g, saved["glyf"]) != want.contours:
            fail("U+%04X is not a simple glyph of %d contours" % (target, want.contours))
        checks.append((target, saved.getGlyphID(name), want))

    text = "".join(chr(t) for t, _, _ in checks)
    for funcs, who in (("ft", "FreeType"), ("ot", "HarfBuzz")):
        for (target, gid, want), got in zip(checks, shape(sys.argv[2], funcs, text)):
            box = want.box
            ink = (box[0] - want.origin, box[3], box[2] - box[0], box[1] - box[3])
            if got != (gid, want.advance) + ink:
                fail("%s: U+%04X shapes as glyph %d, advance %d, ink %s; expected glyph %d, "
                     "advance %d, ink %s" % (who, target, got[0], got[1], got[2:], gid,
                                             want.advance, ink))
    for (target, _, _), got in zip(checks, shape(sys.argv[1], "ot", text)):
        if got[0] != 0:
            fail("the source shapes U+%04X as glyph %d" % (target, got[0]))
    print("%d composites placed as expected" % len(checks))


main()
