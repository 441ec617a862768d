#!/usr/bin/python3
"""Judges the vertical origins of a TrueType font with vertical metrics saved as .otf.

vorgcheck.py SOURCE FACE SAVED TEXT

SAVED must have a VORG table that fontTools reads, giving every glyph the vertical origin a
renderer gives the source's glyph (its glyf yMax plus its vmtx top side bearing), and
hb-shape --direction=ttb must place TEXT in SAVED exactly as in SOURCE.
Exits non-zero with a reason at the first difference.
"""
import subprocess
import sys

from fontTools.ttLib import TTFont

from fontcompare import fail

source_path, face, saved_path, text = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
source = TTFont(source_path, fontNumber=face)
saved = TTFont(saved_path)
if "VORG" not in saved:
    fail("the saved font has no VORG table")
vorg = saved["VORG"]
origins = {r: y for r, y in vorg.VOriginRecords.items()}
glyf, vmtx = source["glyf"], source["vmtx"]
order, savedorder = source.getGlyphOrder(), saved.getGlyphOrder()
if len(order) != len(savedorder):
    fail("glyph counts differ: %d and %d" % (len(order), len(savedorder)))
for gid, name in enumerate(order):
    g = glyf[name]
    top = g.yMax if g.numberOfContours != 0 and hasattr(g, "yMax") else 0
    want = top + vmtx[name][1]
    got = origins.get(savedorder[gid], vorg.defaultVertOriginY)
    if got != want:
        fail("glyph %d (%s): vertical origin %d, the source's is %d" % (gid, name, got, want))


def shaped(path, index):
    return subprocess.run(["hb-shape", "--direction=ttb", "--no-glyph-names", "--face-index=%d" % index,
                           path, text], check=True, capture_output=True, text=True).stdout


if shaped(source_path, face) != shaped(saved_path, 0):
    fail("hb-shape --direction=ttb places the text otherwise:\n%s%s" % (shaped(source_path, face),
                                                                      shaped(saved_path, 0)))
print("vertical origins of %d glyphs as the source's" % len(order))
