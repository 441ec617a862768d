#!/usr/bin/python3
"""Judges a font saved from one with composites of more components than the editor's glyph
records keep (tests/data/fonts/wide.ttf).

widecheck.py SOURCE SAVED KEPT EMPTY

KEPT is a comma-separated list of glyph names that must draw in SAVED as in SOURCE, EMPTY one of
glyphs that must draw nothing. Drawn by fontTools with components expanded, in both fonts:
- a TrueType SAVED has the source's contours, point for point and on-curve flag for flag, each
  contour possibly starting on another point of its cycle (a contour of off-curve points only
  on an explicit implied one), within a unit (a component scaled or turned rounds its points);
- a CFF SAVED draws the same area (to 0.2 per cent) within the same box (to a unit);
- for either, FreeType (through hb-shape) gives each mapped glyph the source's advance and, in a
  TrueType SAVED, its extents (to a unit);
- every glyph keeps its advance.
Exits non-zero with a reason at the first difference.
"""
import subprocess
import sys

from fontTools.pens.areaPen import AreaPen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

from fontcompare import expanded, fail, outline, samecycle


def drawn(font, name):
    gs = font.getGlyphSet()
    area, box = AreaPen(gs), BoundsPen(gs)
    gs[name].draw(area)
    gs[name].draw(box)
    return area.value, box.bounds


def extents(path, code):
    out = subprocess.run(["hb-shape", "--font-funcs=ft", "--show-extents", "--no-glyph-names",
                          "--unicodes=U+%04X" % code,
                          path], check=True, capture_output=True, text=True).stdout
    return out.strip()


def numbers(text):
    digits = "".join(c if c in "-0123456789" else " " for c in text)
    return [int(v) for v in digits.split()]


def main():
    source, saved = TTFont(sys.argv[1]), TTFont(sys.argv[2])
    kept = [n for n in sys.argv[3].split(",") if n]
    empty = [n for n in sys.argv[4].split(",") if n]
    sorder, oorder = source.getGlyphOrder(), saved.getGlyphOrder()
    if len(sorder) != len(oorder):
        fail("the glyph count changed")
    named = {name: oorder[i] for i, name in enumerate(sorder)}
    cff = "CFF " in saved
    for name in sorder:
        if source["hmtx"][name][0] != saved["hmtx"][named[name]][0]:
            fail("%s: advance %d, the source's %d" % (name, saved["hmtx"][named[name]][0], source["hmtx"][name][0]))
    for name in kept:
        if cff:
            a, b = drawn(source, name), drawn(saved, named[name])
            if abs(a[0] - b[0]) > 0.002 * abs(a[0]) or any(abs(p - q) > 1 for p, q in zip(a[1], b[1])):
                fail("%s draws %s, the source %s" % (name, b, a))
        else:
            a = outline(source["glyf"][name], source["glyf"])
            b = outline(saved["glyf"][named[name]], saved["glyf"])
            if len(a) != len(b):
                fail("%s: %d contours, the source %d" % (name, len(b), len(a)))
            for k, (ca, cb) in enumerate(zip(a, b)):
                if not samecycle(ca, cb, 1) and not samecycle(expanded(ca), expanded(cb), 1):
                    fail("%s: contour %d is %s, the source's %s" % (name, k, cb, ca))
    for name in empty:
        area, box = drawn(saved, named[name])
        if box is not None:
            fail("%s draws %s" % (name, box))
    # FreeType's reading, through HarfBuzz: advances and extents of the mapped glyphs.
    for code, name in sorted(source.getBestCmap().items()):
        if name not in kept:
            continue
        a, b = numbers(extents(sys.argv[1], code)), numbers(extents(sys.argv[2], code))
        # The extents are the control box, which cubic curves draw from other points: a CFF
        # font's are judged by its drawn box above.
        if cff:
            a, b = a[:3], b[:3]
        if len(a) != len(b) or a[0] != b[0] or any(abs(p - q) > 1 for p, q in zip(a, b)):
            fail("U+%04X: FreeType gives %s, the source %s" % (code, b, a))
    print("widecheck: %d glyphs drawn as the source's, %d empty" % (len(kept), len(empty)))


if __name__ == "__main__":
    main()
