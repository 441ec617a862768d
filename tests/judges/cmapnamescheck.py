#!/usr/bin/python3
"""Judges what a save kept of a font's character map and name records, with outside tools only.

cmapnamescheck.py shape SOURCE SAVED TEXT READER [SAME]
  HarfBuzz shapes TEXT with SAVED to the glyphs the source maps the characters to, as READER
  reads the source: "hb" (HarfBuzz itself, with the same advances), "fonttools" (fontTools' best
  Unicode map, for a format HarfBuzz does not read) or "macturkish" (the Macintosh subtable in the
  Macintosh Turkish character set, which neither reads). SAME "platform,encoding": SAVED has that
  Windows subtable as the only Windows one, mapping the same codes to the same glyph IDs as the
  source's, and its OS/2 symbol code page bit (31) set exactly when that subtable is (3,0).

cmapnamescheck.py names SOURCE SAVED
  Every name record of the source that the names dialogs do not edit (name ID 23 and up, and
  every platform and encoding but Macintosh Roman and Windows Unicode) stands in SAVED with the
  same bytes; the family name stays.

cmapnamescheck.py every SOURCE SAVED
  Every name record of the source stands in SAVED with the same bytes, whatever its platform,
  encoding and name ID (a save that edits no name); a source without a Windows English family
  gets the Macintosh one; every name ID a Feat table of SAVED names is in SAVED's name table.
"""
import struct
import codecs
import json
import subprocess
import sys

from fontTools.ttLib import TTFont


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


def shaped(path, text):
    out = subprocess.run(["hb-shape", "--output-format=json", "--no-glyph-names", path, text],
                         check=True, capture_output=True, text=True).stdout
    return [(g["g"], g["ax"]) for g in json.loads(out)]


def expected(source, text, reader):
    font = TTFont(source)
    if reader == "hb":
        return [g for g, _ in shaped(source, text)]
    if reader == "fonttools":
        cmap = font.getBestCmap()
        return [font.getGlyphID(cmap[ord(c)]) if ord(c) in cmap else 0 for c in text]
    if reader == "macturkish":
        table = font["cmap"].getcmap(1, 0)
        out = []
        for c in text:
            try:
                code = codecs.encode(c, "mac_turkish")[0]
            except UnicodeEncodeError:
                out.append(0)
                continue
            out.append(font.getGlyphID(table.cmap[code]) if code in table.cmap else 0)
        return out
    fail("unknown reader " + reader)


def windowsmap(font, platform, encoding):
    table = font["cmap"].getcmap(platform, encoding)
    return None if table is None else {c: font.getGlyphID(g) for c, g in table.cmap.items()}


def shape(source, saved, text, reader, same=None):
    want = expected(source, text, reader)
    got = shaped(saved, text)
    if [g for g, _ in got] != want:
        fail("%r shapes to glyphs %s, the source maps %s" % (text, [g for g, _ in got], want))
    if reader == "hb" and got != shaped(source, text):
        fail("%r shapes with other advances than the source" % text)
    if same:
        platform, encoding = (int(v) for v in same.split(","))
        src, out = TTFont(source), TTFont(saved)
        windows = sorted((t.platformID, t.platEncID) for t in out["cmap"].tables if t.platformID == 3)
        if windows != [(platform, encoding)]:
            fail("the saved Windows subtables are %s, not (%d,%d)" % (windows, platform, encoding))
        a, b = windowsmap(src, platform, encoding), windowsmap(out, platform, encoding)
        if a != b:
            fail("the saved (%d,%d) subtable maps %s, the source's %s" % (platform, encoding, b, a))
        symbolbit = bool(out["OS/2"].ulCodePageRange1 & (1 << 31))
        if symbolbit != ((platform, encoding) == (3, 0)):
            fail("the saved OS/2 symbol code page bit is %s beside a (%d,%d) map"
                 % ("set" if symbolbit else "clear", platform, encoding))
    print("ok: %r" % text)


def names(source, saved):
    def records(path):
        return {(n.platformID, n.platEncID, n.langID, n.nameID): n.string
                for n in TTFont(path)["name"].names}
    src, out = records(source), records(saved)
    checked = 0
    for key, data in sorted(src.items()):
        platform, encoding, language, nameid = key
        edited = nameid < 23 and ((platform, encoding) == (1, 0) and language == 0 or
                                  (platform, encoding) == (3, 1))
        if edited:
            continue
        if out.get(key) != data:
            fail("name record %s: %r saved as %r" % (key, data, out.get(key)))
        checked += 1
    family = [d for k, d in src.items() if k == (3, 1, 0x409, 1)]
    if family and out.get((3, 1, 0x409, 1)) != family[0]:
        fail("the family name %r became %r" % (family[0], out.get((3, 1, 0x409, 1))))
    print("ok: %d name records byte for byte" % checked)


def featlabels(font):
    """The name IDs a Graphite Feat table of version 2 names: features and their settings."""
    data = font.getTableData("Feat")
    count = struct.unpack(">H", data[4:6])[0]
    labels = []
    for k in range(count):
        _, settings, _, offset, _, label = struct.unpack(">IHHIHH", data[12 + 16 * k:28 + 16 * k])
        labels.append(label)
        for j in range(settings):
            labels.append(struct.unpack(">hH", data[offset + 4 * j:offset + 4 * j + 4])[1])
    return labels


def every(source, saved):
    src, out = TTFont(source), TTFont(saved)
    have = {}
    for n in out["name"].names:
        have.setdefault((n.platformID, n.platEncID, n.langID, n.nameID), []).append(n.string)
    for n in src["name"].names:
        key = (n.platformID, n.platEncID, n.langID, n.nameID)
        if n.string not in have.get(key, []):
            fail("name record %s: %r saved as %s" % (key, n.string, have.get(key)))
    print("ok: %d of %d name records byte for byte" % (len(src["name"].names), len(out["name"].names)))
    keys = {(n.platformID, n.platEncID, n.langID, n.nameID) for n in src["name"].names}
    mac = src["name"].getName(1, 1, 0, 0)
    if (3, 1, 0x409, 1) not in keys and mac is not None:
        got = out["name"].getName(1, 3, 1, 0x409)
        if got is None or got.toUnicode() != mac.toUnicode():
            fail("the Windows English family is %r, not the Macintosh one %r" % (got, mac.toUnicode()))
        print("ok: the Windows English family comes from the Macintosh names")
    if "Feat" in src:
        if "Feat" not in out or out.getTableData("Feat") != src.getTableData("Feat"):
            fail("the Feat table was not carried as it was")
        ids = {n.nameID for n in out["name"].names}
        missing = sorted(set(featlabels(out)) - ids)
        if missing:
            fail("the Feat table names IDs %s the saved name table lacks" % missing)
        print("ok: the %d name IDs the Feat table names are there" % len(set(featlabels(out))))


if __name__ == "__main__":
    if len(sys.argv) >= 6 and sys.argv[1] == "shape":
        shape(*sys.argv[2:7])
    elif len(sys.argv) == 4 and sys.argv[1] == "names":
        names(*sys.argv[2:4])
    elif len(sys.argv) == 4 and sys.argv[1] == "every":
        every(*sys.argv[2:4])
    else:
        fail("usage: see the docstring")
