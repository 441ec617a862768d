#!/usr/bin/python3
"""What fontTools reads from a font, for the real-font tests: advances, the best cmap (codes
32 and up), the glyph names of a post table of format 2.0 that are not standard ones, and the
glyph names of a CFF table's charset (format 0, 1 or 2) that are custom strings (not standard
ones).

    oracle.py FONT FONTNUMBER   (0 for a single font, n for font n of a collection)
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.cffLib import cffStandardStrings
from fontTools.ttLib.standardGlyphOrder import standardGlyphOrder


def main():
    path, number = sys.argv[1], int(sys.argv[2])
    font = TTFont(path, fontNumber=max(number - 1, 0) if path.lower().endswith(".ttc") else -1, lazy=True)
    order = font.getGlyphOrder()
    out = sys.stdout
    hmtx = font["hmtx"]
    for gid, name in enumerate(order):
        out.write("adv %d %d\n" % (gid, hmtx[name][0]))
    ids = {name: gid for gid, name in enumerate(order)}
    for code, name in sorted(font.getBestCmap().items()):
        if code >= 32:
            out.write("cmap %d %d\n" % (code, ids[name]))
    post = font["post"]
    if post.formatType == 2.0:
        standard = set(standardGlyphOrder)
        for gid, name in enumerate(order):
            if gid == 0 or name in standard or "#" in name:
                continue
            out.write("name %d %s\n" % (gid, name))
    if "CFF " in font:
        top = font["CFF "].cff.topDictIndex[0]
        offset = top.rawDict.get("charset", 0)
        # Offsets 0 to 2 are the predefined charsets, whose standard strings name no glyph.
        if offset > 2 and font.reader["CFF "][offset] in (0, 1, 2):
            standard = set(cffStandardStrings)
            for gid, name in enumerate(order):
                if gid == 0 or name in standard or "#" in name:
                    continue
                out.write("cffname %d %s\n" % (gid, name))


if __name__ == "__main__":
    main()
