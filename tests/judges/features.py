#!/usr/bin/python3
"""Judges the layout tables the editor compiles from feature files while it saves.

    features.py ROUNDTRIP WORK SOURCE MODE

MODE "ttf" saves SOURCE as a TrueType font, "otf" with --opentype (CFF outlines, whatever the
output's name), "kerning" imports 20,000 kerning pairs put into SOURCE's kern table.

One set of rules, written once below by code point, is rendered twice: as the editor's feature
files and as the common .fea syntax. The editor saves SOURCE without features (the base) and
with its files; fontTools' feaLib builds the .fea into the base. The editor's font must pass
ots-sanitize, show the expected structures through ttx, shape as the rules say under hb-shape,
and shape exactly as the feaLib build on every test string and feature setting.
"""
import os
import subprocess
import sys
import unicodedata
import xml.etree.ElementTree as ET

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

# Blocks of each feature file, in order: (kind, flags, rules). Kinds: "lig" ([components], out),
# "single" (in, out), "multiple" (in, [outs]), "alternate" (in, [alternates]), "pair" (a, b, value),
# "singlepos" (glyph, (xpl, ypl, xadv, yadv)), "kerning" (import the font's kerning pairs).
# Ligatures stand longest first: the compiler keeps file order, feaLib sorts them so.
def cp(s):
    return [ord(c) for c in s]


FILES = [
    ("liga", [("lig", [], [(cp("ffi"), 0xFB03), (cp("ffl"), 0xFB04), (cp("ff"), 0xFB00),
                           (cp("fi"), 0xFB01), (cp("fl"), 0xFB02)])]),
    ("clig", [("lig", ["ignoremarks"], [(cp("oe"), 0x153), (cp("OE"), 0x152)])]),
    ("gdef", "marks"),
    ("kern", [("pair", [], [(ord("A"), ord("V"), -80), (ord("T"), ord("o"), -60), (ord("V"), ord("a"), -40)]),
              ("kerning", [], [])]),
    ("dist", [("singlepos", [], [(ord("."), (50, 0, 100, 0)), (ord(","), (0, 0, 30, 0))])]),
    ("salt", [("alternate", [], [(ord("a"), [0x251, 0x3B1]), (ord("g"), [0x261])])]),
    ("ccmp", [("multiple", [], [(0xBD, [ord("1"), 0x2044, ord("2")]), (0x2153, [ord("1"), 0x2044, ord("3")])])]),
    ("ss01", [("single", [], [(ord("g"), 0x261), (ord("a"), ord("A")), (ord("b"), ord("B")), (ord("c"), ord("C"))])]),
]
MARKS = [0x305, 0x332]  # combining marks no character composes with

STRINGS = [
    "office affluent fluff, fi fl ffi ffl ff.",
    "AVATAR Tokyo Vase Tea WAVE",
    "abc gag bag cab",
    "\u00bd and \u2153 of 1\u20442",
    "oe o\u0305e OE O\u0332E coe\u0305 o\u0305\u0332e",
    "end. x, y. a,b.c",
    "The quick brown fox jumps over the lazy dog.",
]
SETTINGS = ["", "salt", "salt=2", "ss01", "-kern", "-liga", "-ccmp,-dist"]


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def run(args, **kw):
    r = subprocess.run(args, capture_output=True, text=True, **kw)
    if r.returncode != 0:
        fail("%s exited %d\n%s%s" % (" ".join(args), r.returncode, r.stdout, r.stderr))
    return r.stdout


def render(font, kerning):
    """The feature files (name -> text) and the .fea text, for the rules whose characters the
    font maps."""
    cmap = font.getBestCmap()
    order = font.getGlyphOrder()

    def mapped(*codes):
        return all(c in cmap for c in codes)

    def name(c):
        return "\\" + cmap[c]

    feax = {}
    fea = ["languagesystem DFLT dflt;", "languagesystem latn dflt;"]
    for tag, blocks in FILES:
        if blocks == "marks":
            marks = [c for c in MARKS if c in cmap]
            feax[tag] = "# Mark glyphs\ngdef\nmarks %s\n" % " ".join("uni%04X" % c for c in marks)
            fea.append("table GDEF { GlyphClassDef , , [%s], ; } GDEF;" % " ".join(name(c) for c in marks))
            continue
        text = ["# %s rules" % tag, "languagesystem DFLT dflt", "languagesystem latn dflt", "feature %s {" % tag]
        fea.append("feature %s {" % tag)
        for n, (kind, flags, rules) in enumerate(blocks):
            ours, theirs = [], []
            for r in rules:
                if kind == "lig" and mapped(*r[0], r[1]):
                    ours.append("sub %s by uni%04X" % (" ".join("uni%04X" % c for c in r[0]), r[1]))
                    theirs.append("sub %s by %s;" % (" ".join(name(c) for c in r[0]), name(r[1])))
                elif kind == "single" and mapped(*r):
                    ours.append("sub uni%04X by uni%04X" % r)
                    theirs.append("sub %s by %s;" % (name(r[0]), name(r[1])))
                elif kind in ("multiple", "alternate") and mapped(r[0], *r[1]):
                    word = "by" if kind == "multiple" else "from"
                    ours.append("sub uni%04X %s %s" % (r[0], word, " ".join("uni%04X" % c for c in r[1])))
                    outs = " ".join(name(c) for c in r[1])
                    theirs.append("sub %s by %s;" % (name(r[0]), outs) if kind == "multiple" else
                                  "sub %s from [%s];" % (name(r[0]), outs))
                elif kind == "pair" and mapped(r[0], r[1]):
                    ours.append("pos uni%04X uni%04X %d" % r)
                    theirs.append("pos %s %s %d;" % (name(r[0]), name(r[1]), r[2]))
                elif kind == "singlepos" and mapped(r[0]):
                    ours.append("pos uni%04X %d %d %d %d" % ((r[0],) + r[1]))
                    theirs.append("pos %s <%d %d %d %d>;" % ((name(r[0]),) + r[1]))
            if kind == "kerning":
                ours.append("include (kern)")
                theirs += ["pos \\%s \\%s %d;" % (order[a], order[b], v) for a, b, v in kerning]
            if not ours or not theirs:
                continue
            # The flags of a block follow its first rule.
            text += ours[:1] + ["lookupflag %s" % f for f in flags] + ours[1:] + ["}"]
            fea.append("lookup %s%d {" % (tag, n))
            fea += ["lookupflag IgnoreMarks;" for f in flags if f == "ignoremarks"]
            fea += theirs + ["} %s%d;" % (tag, n)]
        fea.append("} %s;" % tag)
        feax[tag] = "\n".join(text) + "\n"
    return feax, "\n".join(fea) + "\n"


def kernpairs(font):
    """The pairs of the font's kern table that the compiler imports (glyphs other than 0)."""
    pairs = []
    if "kern" in font:
        for t in font["kern"].kernTables:
            for (a, b), v in t.kernTable.items():
                ga, gb = font.getGlyphID(a), font.getGlyphID(b)
                if ga and gb:
                    pairs.append((ga, gb, v))
    return sorted(set(pairs))


def shape(font, lines, features):
    args = ["hb-shape", font, "--text-file=/dev/stdin"]
    if features:
        args.append("--features=" + features)
    return run(args, input="\n".join(lines) + "\n").splitlines()


def glyphs(out):
    """[(name, advance)] of one hb-shape output line."""
    result = []
    for g in out.strip("[]").split("|"):
        name, rest = g.split("=", 1)
        result.append((name, int(rest.split("+")[1])))
    return result


def sanitize(path):
    r = subprocess.run(["ots-sanitize", path, path + ".ots"], capture_output=True, text=True)
    if r.returncode != 0 or "WARNING" in r.stdout + r.stderr:
        fail("ots-sanitize on %s:\n%s%s" % (path, r.stdout, r.stderr))


def structures(path):
    """What ttx shows of the three tables: lookup types, subtables (with the formats ttx shows:
    GPOS's), glyph classes."""
    xml = path + ".ttx"
    run(["ttx", "-q", "-o", xml, "-t", "GSUB", "-t", "GPOS", "-t", "GDEF", path])
    root = ET.parse(xml).getroot()
    found = set()
    for tag in ("GSUB", "GPOS"):
        for lk in root.iter(tag):
            for lookup in lk.iter("Lookup"):
                found.add("%s type %s" % (tag, lookup.find("LookupType").get("value")))
                for sub in lookup:
                    if sub.get("index") is not None:
                        found.add("%s %s%s" % (tag, sub.tag, " format " + sub.get("Format") if sub.get("Format") else ""))
    if root.find("GDEF/GlyphClassDef") is not None:
        found.add("GDEF classes")
    return found


def featuresjudge(roundtrip, work, source, mode):
    opentype = ["--opentype"] if mode == "otf" else []
    base, ours, ref = (os.path.join(work, n) for n in ("base.ttf", "ours.ttf", "ref.ttf"))
    run([roundtrip, source, base] + opentype)
    font = TTFont(base)
    kerning = kernpairs(font)
    feax, fea = render(font, kerning)
    names = []
    for tag, text in feax.items():
        path = os.path.join(work, tag + ".feax")
        with open(path, "w") as f:
            f.write(text)
        names += ["--features", path]
    print(run([roundtrip, source, ours] + opentype + names), end="")
    sanitize(ours)

    with open(ours, "rb") as f:
        version = f.read(4)
    if (version == b"OTTO") != (mode == "otf"):
        fail("saved with the wrong outlines: %r" % version)

    expect = {"GSUB type 1", "GSUB type 2", "GSUB type 3", "GSUB type 4", "GPOS type 1", "GPOS type 2",
              "GSUB SingleSubst", "GSUB MultipleSubst", "GSUB AlternateSubst", "GSUB LigatureSubst",
              "GPOS SinglePos format 2", "GPOS PairPos format 1", "GDEF classes"}
    missing = expect - structures(ours)
    if missing:
        fail("ttx does not show %s" % sorted(missing))

    # The rules at work, by hb-shape.
    cmap = TTFont(ours).getBestCmap()
    got = glyphs(shape(ours, ["fi"], "")[0])
    if [g for g, _ in got] != [cmap[0xFB01]]:
        fail("fi is shaped as %s, not as the ligature %s" % (got, cmap[0xFB01]))
    av, plain = glyphs(shape(ours, ["AV"], "")[0]), glyphs(shape(ours, ["AV"], "-kern")[0])
    imported = dict(((a, b), v) for a, b, v in kerning).get((font.getGlyphID(cmap[0x41]), font.getGlyphID(cmap[0x56])), 0)
    if av[0][1] != plain[0][1] - 80 + imported:
        fail("pos A V -80 (and the imported %d) gives A the advance %d, not %d - 80" % (imported, av[0][1], plain[0][1]))
    for setting, alternate in (("salt", 0x251), ("salt=2", 0x3B1)):
        got = glyphs(shape(ours, ["a"], setting)[0])
        if got[0][0] != cmap[alternate]:
            fail("a with %s is %s, not %s" % (setting, got[0][0], cmap[alternate]))

    # The same rules built by feaLib into the base shape the same.
    reffont = TTFont(base)
    for t in ("GSUB", "GPOS", "GDEF"):
        if t in reffont:
            del reffont[t]
    addOpenTypeFeaturesFromString(reffont, fea)
    reffont.save(ref)
    for setting in SETTINGS:
        a, b = shape(ours, STRINGS, setting), shape(ref, STRINGS, setting)
        for text, x, y in zip(STRINGS, a, b):
            if x != y:
                fail("%r with %r shapes differently:\n  ours   %s\n  feaLib %s" % (text, setting, x, y))
    print("%s: %d strings x %d settings shape as feaLib's build (%d kerning pairs imported)" %
          (mode, len(STRINGS), len(SETTINGS), len(kerning)))


def kerningjudge(roundtrip, work, source):
    """20,000 pairs in the source's kern table, imported by a feature file."""
    font = TTFont(source)
    cmap = font.getBestCmap()
    chars = [c for c in range(0x21, 0x250) if c in cmap and unicodedata.category(chr(c))[0] in "LNPS"]
    left, right = chars[:200], chars[200:300]
    if len(right) < 100:
        fail("the source maps too few characters")
    values = {}
    for i, l in enumerate(left):
        for j, r in enumerate(right):
            values[(cmap[l], cmap[r])] = -1 - (i * 7 + j * 3) % 150
    pairs = sorted(values.items(), key=lambda kv: (font.getGlyphID(kv[0][0]), font.getGlyphID(kv[0][1])))
    kern = newTable("kern")
    kern.version = 0
    kern.kernTables = []
    for part in (pairs[:10000], pairs[10000:]):
        t = KernTable_format_0()
        t.version, t.format, t.coverage, t.tupleIndex = 0, 0, 1, 0
        t.kernTable = dict(part)
        kern.kernTables.append(t)
    font["kern"] = kern
    gen, out = os.path.join(work, "kern20000.ttf"), os.path.join(work, "kern20000-out.ttf")
    font.save(gen)
    # A second feature (on by default) imports them again: its lookup lies past the first one's
    # 80 kB, so it must be an extension lookup, and every pair is applied twice.
    args = [roundtrip, gen, out]
    for tag in ("kern", "dist"):
        feax = os.path.join(work, tag + ".feax")
        with open(feax, "w") as f:
            f.write("languagesystem DFLT dflt\nlanguagesystem latn dflt\nfeature %s {\ninclude (kern)\n}\n" % tag)
        args += ["--features", feax]
    print(run(args), end="")
    sanitize(out)
    saved = TTFont(out)
    lookups = saved["GPOS"].table.LookupList.Lookup
    subtables = sum(len(lk.SubTable) for lk in lookups)
    if [lk.LookupType for lk in lookups] != [2, 9]:
        fail("GPOS lookup types %s, not a pair lookup and an extension one" % [lk.LookupType for lk in lookups])
    hmtx = saved["hmtx"]
    lines = [chr(l) + chr(r) for l in left for r in right]
    wrong = 0
    for text, line in zip(lines, shape(out, lines, "")):
        (g1, adv), _ = glyphs(line)
        expect = hmtx[g1][0] + 2 * values[(cmap[ord(text[0])], cmap[ord(text[1])])]
        if adv != expect:
            wrong += 1
            if wrong <= 5:
                print("  %r: %s, expected the first advance %d" % (text, line, expect))
    if wrong:
        fail("%d of %d kerning pairs not applied" % (wrong, len(lines)))
    print("kerning: %d pairs applied by hb-shape from %d GPOS subtables of a pair lookup and an extension "
          "lookup" % (len(lines), subtables))


if __name__ == "__main__":
    roundtrip, work, source, mode = sys.argv[1:5]
    if mode == "kerning":
        kerningjudge(roundtrip, work, source)
    else:
        featuresjudge(roundtrip, work, source, mode)
