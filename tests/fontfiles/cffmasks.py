#!/usr/bin/python3
"""The hint and counter masks of every glyph of a CFF font as fontTools' charstring decompiler
runs them (subroutines followed), one a line: the glyph ID, the number of movetos before the
mask, the operator and the mask bytes in hexadecimal. Masks count as they switch the hints: of
several masks of one kind with no drawing between them only the last (a hint mask beside a
counter mask, in either order, is listed first), and none after the glyph's last drawing
operator.

    cffmasks.py FONT
"""
import sys

from fontTools.misc.psCharStrings import SimpleT2Decompiler
from fontTools.ttLib import TTFont

DRAWING = ["rlineto", "hlineto", "vlineto", "rrcurveto", "rcurveline", "rlinecurve", "vvcurveto",
           "hhcurveto", "vhcurveto", "hvcurveto", "flex", "hflex", "flex1", "hflex1"]


class Masks(SimpleT2Decompiler):
    def __init__(self, *args):
        super().__init__(*args)
        self.movetos = 0
        self.found = []
        self.pending = {}  # by kind, the masks no drawing operator has followed yet

    def mask(self, index, kind):
        rv = SimpleT2Decompiler.op_hintmask(self, index)
        self.pending[kind] = (self.movetos, kind, rv[0].hex())
        return rv

    def op_hintmask(self, index):
        return self.mask(index, "hintmask")

    def op_cntrmask(self, index):
        return self.mask(index, "cntrmask")

    def drawn(self, index):
        self.popall()
        self.found += [self.pending[k] for k in ("hintmask", "cntrmask") if k in self.pending]
        self.pending = {}

    def moveto(self, index):
        self.drawn(index)
        self.movetos += 1


for _op in DRAWING:
    setattr(Masks, "op_" + _op, Masks.drawn)
Masks.op_rmoveto = Masks.op_hmoveto = Masks.op_vmoveto = Masks.moveto


def main():
    font = TTFont(sys.argv[1])
    charstrings = font["CFF "].cff.topDictIndex[0].CharStrings
    out = sys.stdout
    for gid, name in enumerate(font.getGlyphOrder()):
        cs = charstrings[name]
        m = Masks(getattr(cs.private, "Subrs", []), cs.globalSubrs, cs.private)
        m.execute(cs)
        for n, kind, mask in m.found:
            out.write("%d %d %s %s\n" % (gid, n, kind, mask))


if __name__ == "__main__":
    main()
