#!/usr/bin/python3
"""What fontTools reads from a font's CFF table, one fact a line, for the CFF writer's tests:

    fontname NAME
    top KEY VALUE...        Top DICT entries the table holds
    private KEY VALUE...    Private DICT entries the table holds
    name GID NAME           the glyph order, named from the charset
    width GID WIDTH         the advance a charstring gives (nominalWidthX included)
    glyph GID TOKEN...      the decompiled program: numbers, operators, mask bytes as <hex>

Strings are written as the bytes the table holds.

    cffdump.py FONT
"""
import sys

from fontTools.pens.basePen import NullPen
from fontTools.ttLib import TTFont


def text(v):
    if isinstance(v, (list, tuple)):
        return " ".join(text(x) for x in v)
    if isinstance(v, bytes):
        return "<" + v.hex() + ">"
    if isinstance(v, float) and v == int(v):
        return str(int(v))
    return str(v)


def main():
    font = TTFont(sys.argv[1])
    cff = font["CFF "].cff
    top = cff.topDictIndex[0]
    # fontTools takes a string's bytes as Latin-1: written back so, they are the table's bytes.
    out = open(sys.stdout.fileno(), "w", encoding="latin-1", closefd=False)
    out.write("fontname %s\n" % cff.fontNames[0])
    for key in top.rawDict:
        if key not in ("charset", "CharStrings", "Private", "Encoding"):
            out.write("top %s %s\n" % (key, text(getattr(top, key))))
    private = top.Private
    for key in private.rawDict:
        out.write("private %s %s\n" % (key, text(getattr(private, key))))
    order = font.getGlyphOrder()
    for gid, name in enumerate(order):
        out.write("name %d %s\n" % (gid, name))
    charstrings = top.CharStrings
    for gid, name in enumerate(order):
        cs = charstrings[name]
        cs.decompile()
        program = " ".join(text(t) for t in cs.program)
        cs.draw(NullPen())
        out.write("width %d %s\n" % (gid, text(cs.width)))
        out.write("glyph %d %s\n" % (gid, program))
    out.flush()


if __name__ == "__main__":
    main()
