#!/usr/bin/python3
"""What fontTools reads from a font's GDEF, GSUB and GPOS tables, one fact a line, glyphs as
glyph IDs, for the layout writers' tests:

    GDEF classdef FORMAT ID:CLASS...
    TAG script STAG default FEATURES LTAG:FEATURES...   (FEATURES: indexes joined by ",", "-" none)
    TAG feature I FTAG LOOKUPS
    TAG lookup I type T flag F subtables N [ext]
    TAG subtable I.J KIND FORMAT/COVERAGEFORMAT cov N ITEMS...

Formats are read from the table's bytes (fontTools keeps only some of them).

ITEMS by kind: single A>B; multiple and alternate A>B,C; ligature A+B+C>L (sets in coverage
order, ligatures in their order); singlepos vf FORMAT A:XPL,YPL,XADV,YADV; pair vf FORMAT
A+B:XPL,YPL,XADV,YADV (sets in coverage order, records in their order). An extension lookup
shows the subtables it points to.

    layoutdump.py FONT
"""
import struct
import sys

from fontTools.ttLib import TTFont

KINDS = {
    ("GSUB", 1): "single",
    ("GSUB", 2): "multiple",
    ("GSUB", 3): "alternate",
    ("GSUB", 4): "ligature",
    ("GPOS", 1): "singlepos",
    ("GPOS", 2): "pair",
}


def u16(data, at):
    return struct.unpack_from(">H", data, at)[0]


def rawformats(data, tag):
    """(lookup, subtable) -> "FORMAT/COVERAGEFORMAT", walking the offsets of the table's bytes."""
    formats = {}
    lookuplist = u16(data, 8)
    for i in range(u16(data, lookuplist)):
        lookup = lookuplist + u16(data, lookuplist + 2 + 2 * i)
        ltype, n = u16(data, lookup), u16(data, lookup + 4)
        for j in range(n):
            sub = lookup + u16(data, lookup + 6 + 2 * j)
            if ltype == (7 if tag == "GSUB" else 9):
                sub += struct.unpack_from(">I", data, sub + 4)[0]
            formats[(i, j)] = "%d/%d" % (u16(data, sub), u16(data, sub + u16(data, sub + 2)))
    return formats


def main(path):
    font = TTFont(path)
    gid = font.getGlyphID
    out = []

    def joined(values):
        return ",".join(str(v) for v in values) if values else "-"

    def values(v):
        return ",".join(str(getattr(v, a, 0) if v is not None else 0)
                        for a in ("XPlacement", "YPlacement", "XAdvance", "YAdvance"))

    if "GDEF" in font:
        cd = font["GDEF"].table.GlyphClassDef
        classes = sorted((gid(g), c) for g, c in cd.classDefs.items())
        raw = font.reader["GDEF"]
        out.append("GDEF classdef %d %s" % (u16(raw, u16(raw, 4)),
                                             " ".join("%d:%d" % gc for gc in classes)))

    for tag in ("GSUB", "GPOS"):
        if tag not in font:
            continue
        t = font[tag].table
        formats = rawformats(font.reader[tag], tag)
        for rec in t.ScriptList.ScriptRecord:
            s = rec.Script
            line = "%s script %s default %s" % (
                tag, rec.ScriptTag, joined(s.DefaultLangSys.FeatureIndex) if s.DefaultLangSys else "none")
            for lr in s.LangSysRecord:
                line += " %s:%s" % (lr.LangSysTag, joined(lr.LangSys.FeatureIndex))
            out.append(line)
        for i, fr in enumerate(t.FeatureList.FeatureRecord):
            out.append("%s feature %d %s %s" % (tag, i, fr.FeatureTag, joined(fr.Feature.LookupListIndex)))
        for i, lk in enumerate(t.LookupList.Lookup):
            ext = lk.LookupType == (7 if tag == "GSUB" else 9)
            out.append("%s lookup %d type %d flag %d subtables %d%s" % (
                tag, i, lk.LookupType, lk.LookupFlag, lk.SubTableCount, " ext" if ext else ""))
            for j, st in enumerate(lk.SubTable):
                kind = lk.LookupType
                if ext:
                    kind = st.ExtensionLookupType
                    st = st.ExtSubTable
                out.append("%s subtable %d.%d %s" % (tag, i, j, subtable(tag, kind, st, formats[(i, j)], gid, values)))
    print("\n".join(out))


def subtable(tag, kind, st, fmt, gid, values):
    name = KINDS.get((tag, kind), "kind%d" % kind)
    items = []
    if name == "single":
        cov = len(st.mapping)
        items = ["%d>%d" % (gid(a), gid(b)) for a, b in sorted(st.mapping.items(), key=lambda x: gid(x[0]))]
    elif name in ("multiple", "alternate"):
        m = st.mapping if name == "multiple" else st.alternates
        cov = len(m)
        items = ["%d>%s" % (gid(a), ",".join(str(gid(x)) for x in b)) for a, b in sorted(m.items(), key=lambda x: gid(x[0]))]
    elif name == "ligature":
        cov = len(st.ligatures)
        for first, ligs in st.ligatures.items():
            for lig in ligs:
                items.append("+".join(str(gid(g)) for g in [first] + list(lig.Component)) + ">%d" % gid(lig.LigGlyph))
    elif name == "singlepos":
        glyphs = st.Coverage.glyphs
        cov = len(glyphs)
        vals = st.Value if isinstance(st.Value, list) else [st.Value] * len(glyphs)
        items = ["vf", str(st.ValueFormat)] + ["%d:%s" % (gid(g), values(v)) for g, v in zip(glyphs, vals)]
    elif name == "pair":
        glyphs = st.Coverage.glyphs
        cov = len(glyphs)
        items = ["vf", str(st.ValueFormat1)]
        for g, ps in zip(glyphs, st.PairSet):
            for r in ps.PairValueRecord:
                items.append("%d+%d:%s" % (gid(g), gid(r.SecondGlyph), values(r.Value1)))
    else:
        cov = 0
    return "%s %s cov %d %s" % (name, fmt, cov, " ".join(items))


if __name__ == "__main__":
    main(sys.argv[1])
