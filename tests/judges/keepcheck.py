#!/usr/bin/python3
"""Judges what a save kept of the tables the editor does not edit (tests/judges/roundtrip_keep.sh).

keepcheck.py SOURCE SAVED DRIVEROUTPUT TEXT KEPT LEFTOUT

SAVED keeps the file-level rules of every saved font (fontcompare.invariants); TEXT ("-" for
none) shapes in SAVED as in SOURCE with hb-shape (glyph IDs, advances and offsets); every tag of
KEPT (blank-separated, "-" for none; "SVG" stands for "SVG ") is in SAVED with the source's bytes,
and while one is, the name records of IDs 256 and above the source has are written too; every tag
of LEFTOUT is not in SAVED as the source has it, and the save's word (the driver's "notice:" line)
names it; with nothing left out there is no word. The plain kerning pairs of SAVED are those of
SOURCE, glyph by glyph name. Exits non-zero with a reason at the first difference.
"""
import re
import subprocess
import sys

from fontTools.ttLib import TTFont

from fontcompare import fail, invariants


def tags(field):
    return [] if field == "-" else [t.ljust(4) for t in field.split()]


def shaped(path, text):
    return subprocess.run(["hb-shape", "--no-glyph-names", path, text], check=True, capture_output=True,
                          text=True).stdout


def highnames(font):
    return {(n.platformID, n.platEncID, n.langID, n.nameID, n.string) for n in font["name"].names
            if n.nameID >= 256}


def plainpairs(font):
    """The pairs of the kern table's format 0 subtables of horizontal kerning (neither
    cross-stream, minimum nor variation), as text engines apply them: a pair's values in several
    subtables add up, a version 0 subtable flagged override replaces what came before."""
    pairs = {}
    if "kern" not in font:
        return pairs
    kern = font["kern"]
    apple = kern.version == 1.0
    for sub in kern.kernTables:
        if sub.format != 0:
            continue
        if apple:
            plain, override = sub.coverage & 0xE0 == 0, False
        else:
            plain, override = sub.coverage & 0x07 == 0x01, bool(sub.coverage & 0x08)
        if not plain:
            continue
        for key, value in sub.kernTable.items():
            pairs[key] = value if override else pairs.get(key, 0) + value
    return {k: max(-32768, min(32767, v)) for k, v in pairs.items()}


def main():
    source_path, saved_path, driver, text, kept, leftout = sys.argv[1:7]
    invariants(saved_path)
    source, saved = TTFont(source_path), TTFont(saved_path)
    notice = "\n".join(line[len("notice: "):] for line in open(driver).read().splitlines()
                       if line.startswith("notice: "))
    for tag in tags(kept):
        if tag not in source.reader:
            fail("the source has no %r table" % tag)
        if tag not in saved.reader:
            fail("table %r left out" % tag)
        if saved.reader[tag] != source.reader[tag]:
            fail("table %r is not the source's byte for byte" % tag)
    if tags(kept) and highnames(saved) != highnames(source):
        fail("name records of IDs 256 and above: %d written, the source has %d" %
             (len(highnames(saved)), len(highnames(source))))
    for tag in tags(leftout):
        if tag in saved.reader and saved.reader[tag] == source.reader[tag]:
            fail("table %r kept" % tag)
        if not re.search(r"\b%s\b" % re.escape(tag.strip()), notice):
            fail("the save does not name %r: %r" % (tag.strip(), notice))
    if not tags(leftout) and notice:
        fail("the save names what it left out, but nothing was: %r" % notice)
    if plainpairs(saved) != plainpairs(source):
        fail("kerning pairs differ:\n%s\n%s" % (sorted(plainpairs(source).items()),
                                                 sorted(plainpairs(saved).items())))
    if text != "-" and shaped(source_path, text) != shaped(saved_path, text):
        fail("hb-shape differs:\n%s%s" % (shaped(source_path, text), shaped(saved_path, text)))
    print("ok: tables %s%s" % (" ".join(sorted(saved.reader.keys())),
                               "; the save says: " + notice if notice else ""))


if __name__ == "__main__":
    main()
