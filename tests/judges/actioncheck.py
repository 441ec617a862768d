#!/usr/bin/python3
"""Judges fonts saved after an action script ran on every glyph (roundtrip --action).

actioncheck.py sides SAVED
    every glyph with an outline has a left side bearing of 50 and an advance of its width + 100
    (SET LSB 50, SET RSB 50); a glyph without one an advance of 100.
actioncheck.py narrow SAVED BASELINE
    every simple glyph's outline, drawn through fontTools' pen, lies within one unit of half
    the horizontal extent of the same glyph in BASELINE (the source saved with every glyph
    committed as edited), its vertical extent unchanged (STRETCH 50 100, TRUETYPE).
Exits non-zero with a reason at the first difference.
"""
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def sides(path):
    font = TTFont(path)
    glyf = font["glyf"]
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        advance, lsb = font["hmtx"][name]
        if glyph.numberOfContours == 0:
            if advance != 100:
                fail(f"{name}: empty glyph with advance {advance}")
            continue
        glyph.recalcBounds(glyf)
        if lsb != 50 or advance != glyph.xMax - glyph.xMin + 100:
            fail(f"{name}: lsb {lsb}, advance {advance}, x {glyph.xMin}..{glyph.xMax}")


def bounds(glyphset, name):
    pen = BoundsPen(glyphset)
    glyphset[name].draw(pen)
    return pen.bounds


def narrow(path, baseline):
    saved, base = TTFont(path), TTFont(baseline)
    gs, gb = saved.getGlyphSet(), base.getGlyphSet()
    checked = 0
    for name in base.getGlyphOrder():
        if base["glyf"][name].isComposite():
            continue  # its components were narrowed before it, so it narrows twice
        b = bounds(gb, name)
        if b is None:
            continue
        s = bounds(gs, name)
        if s is None:
            fail(f"{name}: the outline is gone")
        want = (b[0] / 2, b[1], b[2] / 2, b[3])
        if max(abs(x - y) for x, y in zip(s, want)) > 1:
            fail(f"{name}: bounds {s}, expected about {want}")
        checked += 1
    if checked < 1000:
        fail(f"only {checked} glyphs checked")


def main():
    if sys.argv[1] == "sides":
        sides(sys.argv[2])
    else:
        narrow(sys.argv[2], sys.argv[3])


main()
