#!/usr/bin/python3
"""Builds the small fonts the font-file tests read (tests/data/fonts/).

Run with Debian's python3 and its fontTools: /usr/bin/python3 tools/make-fixtures.py
The outputs are committed, so the tests themselves need no Python. Every font is built
deterministically (fixed timestamps, no recalculated bounds), so running the script again
gives the same bytes.

Each font shows one situation the readers must handle; tests/fontfiles/ holds the
expectations. Tables that fontTools would normalise (name records of odd length, kern tables
with several subtables, hand-made cmap subtables, raw glyph data) are written as raw bytes.
"""

import io
import os
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont, newTable
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
from fontTools.ttLib.tables._g_l_y_f import Glyph, flagOverlapSimple

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "fonts")
FIXED_TIME = 3600 * 24 * 365 * 100  # some moment in 2004, seconds since 1904


# ---- glyphs -------------------------------------------------------------------------------

def pen_glyph(contours, program=None):
    """A simple glyph from contours of (x, y, on-curve) points."""
    pen = TTGlyphPen(None)
    for contour in contours:
        pts = list(contour)
        if not any(p[2] for p in pts):
            pen.qCurveTo(*[p[:2] for p in pts], None)
            pen.closePath()
            continue
        # TTGlyphPen takes quadratic curves through qCurveTo; write on and off points
        # directly so the stored flags are exactly the ones given.
        pen.moveTo(pts[0][:2])
        i = 1
        while i < len(pts):
            if pts[i][2]:
                pen.lineTo(pts[i][:2])
                i += 1
            else:
                offs = []
                while i < len(pts) and not pts[i][2]:
                    offs.append(pts[i][:2])
                    i += 1
                end = pts[i][:2] if i < len(pts) else None
                pen.qCurveTo(*offs, end)
                if i < len(pts):
                    i += 1
        pen.closePath()
    g = pen.glyph()
    if program is not None:
        g.program = ttProgram.Program()
        g.program.fromBytecode(program)
    else:
        g.program = ttProgram.Program()
        g.program.fromBytecode(b"")
    g.recalcBounds(None)
    return g


def glyph_xmin(g):
    data = g.__dict__.get("data")
    if data:
        return struct.unpack(">h", data[2:4])[0]
    return g.xMin if g.numberOfContours != 0 else 0


def raw_glyph(data):
    return Glyph(data)


def empty_glyph():
    return Glyph()


def simple_raw(bbox, endpts, instructions, packed):
    return raw_glyph(struct.pack(">hhhhh", len(endpts), *bbox) +
                     b"".join(struct.pack(">H", e) for e in endpts) +
                     struct.pack(">H", len(instructions)) + instructions + packed)


def composite_raw(components, instructions=None, bbox=(0, 0, 100, 100)):
    """components: (flags, glyph index, argument bytes, transform bytes)."""
    data = struct.pack(">hhhhh", -1, *bbox)
    for flags, gid, args, transform in components:
        data += struct.pack(">HH", flags, gid) + args + transform
    if instructions is not None:
        data += struct.pack(">H", len(instructions)) + instructions
    return raw_glyph(data)


def square(x0, y0, x1, y1):
    return [(x0, y0, 1), (x0, y1, 1), (x1, y1, 1), (x1, y0, 1)]


# ---- raw tables ---------------------------------------------------------------------------

def raw_table(tag, data):
    t = DefaultTable(tag)
    t.data = data
    return t


def name_table(records):
    """records: (platform, encoding, language, nameID, bytes, length or None)."""
    strings = b""
    recs = b""
    for pid, eid, lid, nid, text, length in records:
        recs += struct.pack(">6H", pid, eid, lid, nid, len(text) if length is None else length, len(strings))
        strings += text
    return struct.pack(">3H", 0, len(records), 6 + len(recs)) + recs + strings


def win(text):
    return text.encode("utf-16-be")


def cmap_table(subtables):
    """subtables: (platform, encoding, subtable bytes); records in the given order."""
    head = struct.pack(">HH", 0, len(subtables))
    offset = 4 + 8 * len(subtables)
    recs = b""
    body = b""
    for pid, eid, data in subtables:
        recs += struct.pack(">HHI", pid, eid, offset + len(body))
        body += data
        while len(body) % 4:
            body += b"\0"
    return head + recs + body


def cmap_subtable(fmt, platform, encoding, mapping, glyphorder):
    sub = CmapSubtable.newSubtable(fmt)
    sub.platformID = platform
    sub.platEncID = encoding
    sub.language = 0
    sub.cmap = {code: glyphorder[gid] for code, gid in mapping.items()}

    class FakeFont:
        def getGlyphID(self, name):
            return glyphorder.index(name)

        def getReverseGlyphMap(self):
            return {n: i for i, n in enumerate(glyphorder)}

        def getGlyphOrder(self):
            return glyphorder

    return sub.compile(FakeFont())


def format0(mapping):
    glyphs = bytearray(256)
    for code, gid in mapping.items():
        glyphs[code] = gid
    return struct.pack(">HHH", 0, 262, 0) + bytes(glyphs)


def format6(first, gids):
    return struct.pack(">HHHHH", 6, 10 + 2 * len(gids), 0, first, len(gids)) + \
        b"".join(struct.pack(">H", g) for g in gids)


def format12(groups):
    return struct.pack(">HHIII", 12, 0, 16 + 12 * len(groups), 0, len(groups)) + \
        b"".join(struct.pack(">III", *g) for g in groups)


def kern_subtable(pairs, coverage=0x0001):
    n = len(pairs)
    body = b"".join(struct.pack(">HHh", l, r, v) for l, r, v in pairs)
    q = 1
    while q * 2 <= n:
        q *= 2
    return struct.pack(">HHHHHHH", 0, 14 + len(body), coverage, n, 6 * q, q.bit_length() - 1,
                       6 * n - 6 * q) + body


def kern_table(subtables, version=0):
    if version == 0:
        return struct.pack(">HH", 0, len(subtables)) + b"".join(subtables)
    return struct.pack(">II", 0x00010000, len(subtables)) + b"".join(subtables)


# ---- CFF tables ---------------------------------------------------------------------------

T2OPS = {
    "hstem": 1, "vstem": 3, "vmoveto": 4, "rlineto": 5, "hlineto": 6, "vlineto": 7, "rrcurveto": 8,
    "callsubr": 10, "return": 11, "endchar": 14, "hstemhm": 18, "hintmask": 19, "cntrmask": 20,
    "rmoveto": 21, "hmoveto": 22, "vstemhm": 23, "rcurveline": 24, "rlinecurve": 25, "vvcurveto": 26,
    "hhcurveto": 27, "callgsubr": 29, "vhcurveto": 30, "hvcurveto": 31,
    "add": (12, 10), "hflex": (12, 34), "flex": (12, 35), "hflex1": (12, 36), "flex1": (12, 37),
}


def cff_number(v, dict_mode=False):
    """An integer operand in its shortest form (DICT offsets use fixed 5-byte forms)."""
    if -107 <= v <= 107:
        return bytes([v + 139])
    if 108 <= v <= 1131:
        v -= 108
        return bytes([247 + v // 256, v % 256])
    if -1131 <= v <= -108:
        v = -v - 108
        return bytes([251 + v // 256, v % 256])
    if -32768 <= v <= 32767:
        return b"\x1c" + struct.pack(">h", v)
    assert dict_mode
    return b"\x1d" + struct.pack(">i", v)


def t2(*tokens):
    """A Type 2 program: integers, floats (16.16 operands), operator names and raw bytes (mask
    bytes)."""
    out = b""
    for t in tokens:
        if isinstance(t, bytes):
            out += t
        elif isinstance(t, str):
            op = T2OPS[t]
            out += bytes(op) if isinstance(op, tuple) else bytes([op])
        elif isinstance(t, float):
            out += b"\xff" + struct.pack(">i", round(t * 65536))
        else:
            out += cff_number(t)
    return out


def dict_long(v):
    return b"\x1d" + struct.pack(">i", v)


def cff_index(items, offsize=None):
    if not items:
        return b"\0\0"
    offsets = [1]
    for item in items:
        offsets.append(offsets[-1] + len(item))
    if offsize is None:
        offsize = 1 if offsets[-1] < 256 else 2 if offsets[-1] < 65536 else 3
    return (struct.pack(">HB", len(items), offsize) +
            b"".join((o & (256 ** min(offsize, 4) - 1)).to_bytes(min(offsize, 4), "big") for o in offsets) +
            b"".join(items))


def cff_table(glyphs, subrs=(), gsubrs=(), private=b"", strings=(), sids=None, top=b"",
              charstrings_offsize=None, charset=None):
    """A CFF table: glyphs are charstrings in glyph order; private holds Private DICT entries
    (the Subrs entry is added); sids the charset (format 0) for glyphs 1.., or charset its raw
    bytes (any format); top DICT entries beyond the offsets."""
    header = bytes([1, 0, 4, 4])
    name = cff_index([b"VornCFF"])
    string_index = cff_index([s.encode() for s in strings])
    gsubr_index = cff_index(list(gsubrs))
    if sids is None:
        sids = [0] * (len(glyphs) - 1)
    if charset is None:
        charset = b"\0" + b"".join(struct.pack(">H", s) for s in sids)
    charstrings = cff_index(list(glyphs), charstrings_offsize)
    subr_index = cff_index(list(subrs)) if subrs else b""

    def top_dict(charset_at, charstrings_at, private_at, private_size):
        return (top + dict_long(charset_at) + bytes([15]) + dict_long(charstrings_at) + bytes([17]) +
                dict_long(private_size) + dict_long(private_at) + bytes([18]))

    # The local subroutines follow the Private DICT; their offset counts from its start.
    private_dict = private + (dict_long(len(private) + 6) + bytes([19]) if subrs else b"")
    probe = cff_index([top_dict(0, 0, 0, 0)])
    charset_at = len(header) + len(name) + len(probe) + len(string_index) + len(gsubr_index)
    charstrings_at = charset_at + len(charset)
    private_at = charstrings_at + len(charstrings)
    top_index = cff_index([top_dict(charset_at, charstrings_at, private_at, len(private_dict))])
    assert len(top_index) == len(probe)
    return (header + name + top_index + string_index + gsubr_index + charset + charstrings +
            private_dict + subr_index)


def build_cff(order, cff, advances=None, numglyphs=None):
    """An OpenType font with the given raw CFF table."""
    fb = FontBuilder(1000, isTTF=False)
    fb.font.recalcBBoxes = False
    fb.font.recalcTimestamp = False
    fb.setupGlyphOrder(order)
    adv = advances or {}
    fb.setupHorizontalMetrics({name: (adv.get(name, 500), 0) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupCharacterMap({})
    fb.setupNameTable({"familyName": "Vorn CFF", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost(keepGlyphNames=False)
    fb.setupMaxp()
    fb.font["maxp"].numGlyphs = numglyphs or len(order)
    head = fb.font["head"]
    head.created = head.modified = FIXED_TIME
    head.xMin, head.yMin, head.xMax, head.yMax = 0, -200, 1000, 800
    fb.font["CFF "] = raw_table("CFF ", cff)
    return fb.font


def blues(values):
    """A DICT delta array of absolute values."""
    out, last = b"", 0
    for v in values:
        out += cff_number(v - last)
        last = v
    return out


# ---- fonts --------------------------------------------------------------------------------

def build(order, glyphs, advances=None, cmap=None, names=None, os2=True, os2version=4,
          post=True, extra=None, hhea=None, upem=1000):
    """A TrueType font of the given glyph order (names), glyphs (name -> Glyph)."""
    fb = FontBuilder(upem, isTTF=True)
    fb.font.recalcBBoxes = False
    fb.font.recalcTimestamp = False
    fb.setupGlyphOrder(order)
    fb.setupGlyf(glyphs, calcGlyphBounds=False)
    adv = advances or {}
    metrics = {}
    for name in order:
        xmin = glyph_xmin(glyphs[name])
        metrics[name] = (adv.get(name, 500), xmin)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(**(hhea or {"ascent": 800, "descent": -200}))
    fb.setupCharacterMap({})
    fb.setupNameTable(names or {"familyName": "Vorn Test", "styleName": "Regular"})
    if os2:
        fb.setupOS2(version=os2version, sTypoAscender=800, sTypoDescender=-200, usWinAscent=800,
                    usWinDescent=200)
    if post:
        fb.setupPost()
    fb.setupMaxp()
    maxp = fb.font["maxp"]
    maxp.numGlyphs = len(order)
    for field in ("maxPoints", "maxContours", "maxCompositePoints", "maxCompositeContours",
                  "maxComponentElements", "maxComponentDepth", "maxSizeOfInstructions"):
        setattr(maxp, field, 0)
    head = fb.font["head"]
    head.created = head.modified = FIXED_TIME
    head.xMin, head.yMin, head.xMax, head.yMax = 0, -200, 1000, 800
    hh = fb.font["hhea"]
    hh.advanceWidthMax = max(m[0] for m in metrics.values())
    hh.minLeftSideBearing = hh.minRightSideBearing = hh.xMaxExtent = 0
    if cmap is not None:
        fb.font["cmap"] = raw_table("cmap", cmap)
    for tag, data in (extra or {}).items():
        if data is None:
            del fb.font[tag]
        else:
            fb.font[tag] = raw_table(tag, data)
    if not os2 and "OS/2" in fb.font:
        del fb.font["OS/2"]
    return fb.font


def save(font, name):
    path = os.path.join(OUT, name)
    font.save(path, reorderTables=True)
    print("wrote", path)


def small_order(n):
    return [".notdef"] + ["g%d" % i for i in range(1, n)]


def small_glyphs(order):
    return {name: pen_glyph([square(10 * i, 0, 10 * i + 100, 100)]) if i else empty_glyph()
            for i, name in enumerate(order)}


def main():
    os.makedirs(OUT, exist_ok=True)

    # A plain font: simple glyphs, a composite, a Windows and a Macintosh cmap, post names,
    # gasp and kern.
    order = [".notdef", ".null", "space", "A", "B", "C", "Aring", "A.alt"]
    glyphs = {
        ".notdef": pen_glyph([square(50, 0, 450, 700), square(100, 50, 400, 650)[::-1]]),
        ".null": empty_glyph(),
        "space": empty_glyph(),
        "A": pen_glyph([[(0, 0, 1), (250, 700, 1), (500, 0, 1)], [(150, 100, 1), (250, 400, 0), (350, 100, 1)]]),
        "B": pen_glyph([[(50, 0, 1), (50, 700, 1), (300, 700, 0), (450, 600, 0), (450, 400, 1),
                         (450, 200, 0), (300, 0, 0), (200, 0, 1)]]),
        "C": pen_glyph([[(100, 100, 0), (100, 600, 0), (500, 600, 0), (500, 100, 0)]]),
        "Aring": composite_raw([(0x0023, 3, struct.pack(">hh", 0, 0), b""),
                                (0x0003, 4, struct.pack(">hh", 100, 800), b"")]),
        "A.alt": pen_glyph([square(0, 0, 500, 700)]),
    }
    mapping = {32: 2, 65: 3, 66: 4, 67: 5, 0xC5: 6}
    cmap = cmap_table([
        (0, 3, cmap_subtable(4, 0, 3, mapping, order)),
        (1, 0, format0({0x20: 2, 0x41: 3, 0x42: 4, 0x43: 5, 0x81: 6, 0x0D: 1})),
        (3, 1, cmap_subtable(4, 3, 1, mapping, order)),
    ])
    gasp = struct.pack(">HH", 1, 2) + struct.pack(">HHHH", 8, 2, 0xFFFF, 3)
    kern = kern_table([kern_subtable([(3, 4, -40), (4, 3, -30), (5, 3, 20)])])
    save(build(order, glyphs, {"A": 500, "B": 500, "C": 600, "Aring": 500, "space": 250},
               cmap, extra={"gasp": gasp, "kern": kern}), "basic.ttf")

    # 100 glyphs, only the first three with an advance of their own.
    order = small_order(100)
    glyphs = {name: empty_glyph() for name in order}
    advances = {name: (500 if i == 0 else 600 if i == 1 else 700) for i, name in enumerate(order)}
    font = build(order, glyphs, advances)
    for i, name in enumerate(order):
        font["hmtx"].metrics[name] = (advances[name], i)
    save(font, "hmetrics.ttf")

    # No OS/2 table: the reader makes one from hhea.
    order = small_order(3)
    save(build(order, small_glyphs(order), os2=False,
               hhea={"ascent": 750, "descent": -200, "lineGap": 90}), "noos2.ttf")

    # An OS/2 table of version 0 (78 bytes).
    font = build(order, small_glyphs(order), os2version=0)
    save(font, "os2v0.ttf")

    # Name records: one above name ID 50, a Macintosh one read byte by byte, a Windows one
    # whose length is odd.
    names = name_table([
        (1, 0, 0, 4, b"Mac Full \xa5", None),
        (3, 1, 0x409, 1, win("Vorn Names"), None),
        (3, 1, 0x409, 2, win("Regular"), None),
        (3, 1, 0x409, 5, win("Version 1.5"), 5),
        (3, 1, 0x409, 256, win("Dropped"), None),
        (3, 1, 0x409, 50, win("Kept"), None),
    ])
    save(build(order, small_glyphs(order), extra={"name": names}), "names.ttf")

    # post glyph names: standard ones, derived ones (entered empty) and custom ones.
    order = [".notdef", "A", "uni0041", "glyph12", "uni0041.sc", "f_f", "uni00411",
             "an_extraordinarily_long_glyph_name_indeed", "B"]
    save(build(order, {n: empty_glyph() for n in order}), "postnames.ttf")

    # A collection of three fonts: a full name, none, a Macintosh full name only.
    fonts = []
    for i, extra in enumerate([
        None,
        name_table([(3, 1, 0x409, 1, win("Two"), None)]),
        name_table([(1, 0, 0, 4, b"Three Mac", None), (3, 1, 0x407, 4, win("Drei"), None)]),
    ]):
        order = small_order(3 + i)
        fonts.append(build(order, small_glyphs(order),
                           names={"familyName": "Vorn One", "styleName": "Regular", "fullName": "Vorn One"},
                           extra={"name": extra} if extra else None))
    coll = TTCollection()
    coll.fonts = fonts
    coll.save(os.path.join(OUT, "collection.ttc"))
    print("wrote collection.ttc")

    # cmap: Windows format 4 and 12 with a Macintosh format 0. The BMP map comes from the
    # format 4 subtable alone.
    order = small_order(8)
    glyphs = small_glyphs(order)
    cmap = cmap_table([
        (1, 0, format0({0x41: 1, 0x42: 2, 0x08: 5})),
        (3, 1, cmap_subtable(4, 3, 1, {0x41: 1, 0x42: 2, 0x20: 3}, order)),
        (3, 10, format12([(0x41, 0x42, 1), (0x43, 0x43, 4), (0x1F600, 0x1F601, 6)])),
    ])
    save(build(order, glyphs, cmap=cmap), "cmap_windows.ttf")

    # Unicode platform only: format 4, then format 12 whose BMP groups map codes the format 4
    # subtable left out (one below all of them) and one it maps already.
    cmap = cmap_table([
        (0, 3, cmap_subtable(4, 0, 3, {0x41: 1, 0x42: 2}, order)),
        (0, 4, format12([(0x30, 0x30, 3), (0x41, 0x41, 7), (0x43, 0x44, 4), (0x10400, 0x10400, 6)])),
    ])
    save(build(order, glyphs, cmap=cmap), "cmap_unicode.ttf")

    # Macintosh format 0 only.
    cmap = cmap_table([(1, 0, format0({0x41: 1, 0x8A: 2, 0x0D: 3, 0xA5: 4}))])
    save(build(order, glyphs, cmap=cmap), "cmap_mac.ttf")

    # Macintosh and Windows: only control codes the Windows subtable leaves out come from the
    # Macintosh one.
    cmap = cmap_table([
        (1, 0, format0({0x08: 1, 0x0D: 2, 0x1D: 3, 0x41: 4, 0x42: 5})),
        (3, 1, cmap_subtable(4, 3, 1, {0x0D: 6, 0x41: 7}, order)),
    ])
    save(build(order, glyphs, cmap=cmap), "cmap_macwin.ttf")

    # Macintosh format 6 whose entries run past code 255.
    cmap = cmap_table([(1, 0, format6(250, [1, 2, 3, 4, 5, 6, 7, 1, 2, 3]))])
    save(build(order, glyphs, cmap=cmap), "cmap_mac6.ttf")

    # Glyph data cases of the TrueType glyph reader.
    order = [".notdef", "point", "repeat", "bytes", "twobytwo", "many", "hinted", "pointnum",
             "emptycontour", "decreasing", "nocomponent", "bigprogram", "base", "alloff", "toomanycontours",
             "toomanypoints", "selfloop", "loopa", "loopb"]
    big = 9000
    hundred = 1001
    glyphs = {
        ".notdef": empty_glyph(),
        # One point, flags 0x37, at (5, 7).
        "point": simple_raw((5, 7, 5, 7), [0], b"", bytes([0x37, 5, 7])),
        # A repeated flag: four points.
        "repeat": simple_raw((1, 1, 4, 4), [3], b"", bytes([0x37 | 0x08, 3, 1, 1, 1, 1, 1, 1, 1, 1])),
        # Composite with byte offsets -10 and 10.
        "bytes": composite_raw([(0x0002, 12, bytes([0xF6, 0x0A]), b"")]),
        # A 2x2 transform 1.0, 0.5, -0.5, 1.0 in file order.
        "twobytwo": composite_raw([(0x0083, 12, struct.pack(">hh", 3, 4),
                                    struct.pack(">hhhh", 0x4000, 0x2000, -0x2000, 0x4000))]),
        # 21 components: more than a glyph may have.
        "many": composite_raw([(0x0022 if i < 20 else 0x0002, 12, bytes([i, 0]), b"") for i in range(21)]),
        # Instructions in a font without prep, fpgm or cvt.
        "hinted": pen_glyph([square(0, 0, 100, 100)], program=b"\xb0\x01\x4b"),
        # A component placed by point numbers above 127.
        "pointnum": composite_raw([(0x0000, 12, bytes([200, 3]), b"")]),
        # A contour that ends where the one before ended.
        "emptycontour": simple_raw((0, 0, 30, 30), [1, 1, 2], b"",
                                   bytes([0x37, 0x37, 0x37, 10, 10, 10, 10, 10, 10])),
        # Contour ends that go down.
        "decreasing": simple_raw((0, 0, 30, 30), [2, 1], b"", bytes([0x37] * 3 + [10] * 6)),
        # A component glyph index of 0xFFFF.
        "nocomponent": composite_raw([(0x0002, 0xFFFF, bytes([0, 0]), b"")]),
        # A composite with more than 4,000 instruction bytes.
        "bigprogram": composite_raw([(0x0102, 12, bytes([0, 0]), b"")], instructions=b"\x00" * 4001),
        "base": pen_glyph([square(0, 0, 200, 300)]),
        # A contour of off-curve points only.
        "alloff": pen_glyph([[(0, 100, 0), (100, 200, 0), (200, 100, 0), (100, 0, 0)]]),
        # 1,001 one-point contours.
        "toomanycontours": simple_raw((0, 0, 0, 0), list(range(hundred)), b"",
                                      bytes([0x31 | 0x08, 255]) * 3 + bytes([0x31 | 0x08, hundred - 769])),
        # Two contours of 9,000 points each: 18,000 points in all.
        "toomanypoints": simple_raw((0, 0, 1, 1), [big - 1, 2 * big - 1], b"",
                                    bytes([0x37 | 0x08, 255]) * (2 * big // 256) +
                                    bytes([0x37 | 0x08, 2 * big - 256 * (2 * big // 256) - 1]) +
                                    bytes([1]) * (2 * big) * 2),
        # More components than a record keeps, leading back to the glyph: itself, or through
        # the other of a pair.
        "selfloop": composite_raw([(0x0022, 12, bytes([i, 0]), b"") for i in range(20)] +
                                  [(0x0002, 16, bytes([0, 0]), b"")]),
        "loopa": composite_raw([(0x0022, 12, bytes([i, 0]), b"") for i in range(20)] +
                               [(0x0002, 18, bytes([0, 0]), b"")]),
        "loopb": composite_raw([(0x0022, 12, bytes([i, 0]), b"") for i in range(20)] +
                               [(0x0002, 17, bytes([0, 0]), b"")]),
    }
    save(build(order, glyphs), "glyphs.ttf")

    # kern: two format 0 horizontal subtables (the second repeats a pair with another value),
    # a vertical one and a minimum one to ignore, pairs out of order and one beyond the font.
    order = small_order(6)
    kern = kern_table([
        kern_subtable([(3, 1, -30), (1, 2, -10), (1, 9, -99)]),
        kern_subtable([(1, 2, -77), (2, 4, 15)]),
        kern_subtable([(4, 4, 44)], coverage=0x0000),
        kern_subtable([(5, 5, 55)], coverage=0x0003),
    ])
    save(build(order, small_glyphs(order), extra={"kern": kern}), "kern_multi.ttf")
    # An Apple kern table (version 1.0): no pairs are taken from it.
    kern = kern_table([struct.pack(">IHH", 14 + 6, 0x8000, 0) + struct.pack(">HHHH", 1, 0, 0, 0) +
                       struct.pack(">HHh", 1, 2, -10)], version=1)
    save(build(order, small_glyphs(order), extra={"kern": kern}), "kern_apple.ttf")

    gfs_fonts()
    cff_fonts()
    overlap_fonts()
    outside_fonts()
    wide_fonts()
    kept_tables_fonts()
    kern_apple_fonts()
    vorg_composite_fonts()
    damaged_composite_fonts()
    deep_composite_fonts()
    refused_fonts()
    cmap_name_fonts()
    cmap_edge_fonts()
    many_name_fonts()


def gfs_fonts():
    """Fonts whose saves through a glyph data file must equal their direct saves
    (tests/fontfiles/gfs_test.cpp)."""
    # Everything a complete glyph data file carries: instructions with fpgm, prep, cvt and LTSH,
    # a composite, a glyph named in post, a supplementary-plane code, kerning, gasp, vertical
    # metrics, names in three languages and one of ID 256 that GSUB refers to, an OS/2 table of
    # version 4 with USE_TYPO_METRICS, post memory fields, and an hdmx the save does not carry.
    order = [".notdef", ".null", "space", "A", "B", "Aring", "A.alt", "smile", "ring"]
    glyphs = {
        ".notdef": pen_glyph([square(50, 0, 450, 700), square(100, 50, 400, 650)[::-1]]),
        ".null": empty_glyph(),
        "space": empty_glyph(),
        "A": pen_glyph([[(0, 0, 1), (250, 700, 1), (500, 0, 1)], [(150, 100, 1), (250, 400, 0), (350, 100, 1)]],
                       program=b"\xb0\x01\x4b"),
        "B": pen_glyph([[(50, 0, 1), (50, 700, 1), (300, 700, 0), (450, 600, 0), (450, 400, 1),
                         (450, 200, 0), (300, 0, 0), (200, 0, 1)]]),
        "Aring": composite_raw([(0x0023, 3, struct.pack(">hh", 0, 0), b""),
                                (0x0003, 8, struct.pack(">hh", 150, 750), b"")]),
        "A.alt": pen_glyph([square(0, 0, 500, 700)]),
        "smile": pen_glyph([square(100, 100, 600, 600), square(200, 200, 250, 300)[::-1]]),
        "ring": pen_glyph([square(0, 0, 200, 150), square(50, 50, 150, 100)[::-1]]),
    }
    mapping = {32: 2, 65: 3, 66: 4, 0xC5: 5}
    full = dict(mapping)
    full[0x1F600] = 7
    cmap = cmap_table([
        (0, 3, cmap_subtable(4, 0, 3, mapping, order)),
        (1, 0, format0({0x20: 2, 0x41: 3, 0x42: 4, 0x81: 5})),
        (3, 1, cmap_subtable(4, 3, 1, mapping, order)),
        (3, 10, format12([(32, 32, 2), (65, 66, 3), (0xC5, 0xC5, 5), (0x1F600, 0x1F600, 7)])),
    ])
    names = name_table([
        (1, 0, 0, 1, b"Vorn Data", None),
        (1, 0, 0, 2, b"Regular", None),
        (1, 0, 0, 4, b"Vorn Data", None),
        (3, 1, 0x407, 1, win("Vorn Daten"), None),
        (3, 1, 0x407, 4, win("Vorn Daten"), None),
        (3, 1, 0x409, 1, win("Vorn Data"), None),
        (3, 1, 0x409, 2, win("Regular"), None),
        (3, 1, 0x409, 4, win("Vorn Data"), None),
        (3, 1, 0x409, 6, win("VornData-Regular"), None),
        (3, 1, 0x409, 256, win("Alternates"), None),
        (3, 1, 0x40C, 4, win("Vorn Donn\u00e9es"), None),
    ])
    gasp = struct.pack(">HH", 1, 2) + struct.pack(">HHHH", 8, 2, 0xFFFF, 3)
    kern = kern_table([kern_subtable([(3, 4, -40), (4, 3, -30), (3, 6, 25)])])
    hdmx = struct.pack(">HhI", 0, 1, 4 + len(order) + 3) + bytes([12, 12]) + bytes(len(order)) + b"\0" * 3
    ltsh = struct.pack(">HH", 0, len(order)) + bytes([1, 1, 1, 9, 1, 1, 1, 1, 1])
    font = build(order, glyphs, {"A": 500, "B": 500, "Aring": 500, "space": 250, "smile": 700, "ring": 200},
                 cmap, names=None,
                 extra={"gasp": gasp, "kern": kern, "hdmx": hdmx, "LTSH": ltsh,
                        "fpgm": b"\xb0\x00", "prep": b"\xb0\x01", "cvt ": struct.pack(">hh", 0, 700)})
    fb = FontBuilder(font=font)
    fb.setupVerticalHeader(ascent=500, descent=-500)
    fb.setupVerticalMetrics({name: (1000 + 100 * min(i, 3), 100 + 10 * i) for i, name in enumerate(order)})
    fb.addOpenTypeFeatures("languagesystem DFLT dflt; feature ss01 { featureNames { name \"Alternates\"; }; "
                           "sub A by A.alt; } ss01;")
    fb.font["name"] = raw_table("name", names)
    os2 = fb.font["OS/2"]
    os2.fsSelection = 0x00C0
    fb.font["maxp"].maxSizeOfInstructions = 3
    fb.font["maxp"].maxZones = 1
    post = fb.font["post"]
    post.minMemType42, post.maxMemType42, post.minMemType1, post.maxMemType1 = 1, 2, 3, 4
    save(fb.font, "gfs_full.ttf")

    # A fixed-pitch font with a zero-width mark and a double-width glyph.
    order = [".notdef", ".null", "space", "A", "acute", "W.wide"]
    glyphs = {
        ".notdef": pen_glyph([square(50, 0, 550, 700)]),
        ".null": empty_glyph(),
        "space": empty_glyph(),
        "A": pen_glyph([[(0, 0, 1), (300, 700, 1), (600, 0, 1)]]),
        "acute": pen_glyph([[(-200, 600, 1), (-100, 750, 1), (-50, 750, 1)]]),
        "W.wide": pen_glyph([square(50, 0, 1150, 700)]),
    }
    font = build(order, glyphs, {".notdef": 600, ".null": 0, "space": 600, "A": 600, "acute": 0, "W.wide": 1200},
                 cmap_table([(3, 1, cmap_subtable(4, 3, 1, {32: 2, 65: 3, 0x301: 4}, order))]))
    font["post"].isFixedPitch = 1
    save(font, "gfs_mono.ttf")


def cff_fonts():
    """CFF fonts: one glyph per interpreter case, subroutine biases, a CID-keyed font, and hostile
    tables (tests/fontfiles/cffreader_test.cpp holds the expectations)."""
    line = t2(0, 0, "rmoveto", 10, "hlineto", "endchar")
    cases = [
        (".notdef", t2("endchar")),
        ("hmoveto", t2(500, 100, "hmoveto", 200, "hlineto", 300, "vlineto", -200, "hlineto", "endchar")),
        ("closedcurve", t2(0, 0, "rmoveto", 100, 0, "rlineto", 0, 50, 0, 50, -100, 0, "rrcurveto",
                           0, -30, 0, -40, 0, -30, "rrcurveto", "endchar")),
        ("opencurve", t2(0, 0, "rmoveto", 10, 20, 30, 40, 50, 60, "rrcurveto", "endchar")),
        ("hhcurveto", t2(0, 0, "rmoveto", 7, 10, 20, 30, 40, "hhcurveto", 10, 20, 30, 40, "hhcurveto", "endchar")),
        ("hvcurveto", t2(0, 0, "rmoveto", 10, 20, 30, 40, 50, 60, 70, 80, 90, "hvcurveto", "endchar")),
        ("vhvvcurveto", t2(0, 0, "rmoveto", 10, 20, 30, 40, "vhcurveto", 5, 10, 20, 30, 40, "vvcurveto", "endchar")),
        ("curveline", t2(0, 0, "rmoveto", 10, 0, 20, 10, 0, 30, 40, 0, "rcurveline",
                         0, 10, 0, 20, 10, 20, 30, 0, "rlinecurve", "endchar")),
        ("flex", t2(0, 0, "rmoveto", 10, 0, 20, 5, 20, 0, 20, 0, 20, -5, 10, 0, 30, "flex", 0, 100, "rlineto", "endchar")),
        ("hflex", t2(0, 0, "rmoveto", 10, 20, 5, 20, 20, 20, 10, "hflex", 0, 100, "rlineto", "endchar")),
        ("hflex1", t2(0, 0, "rmoveto", 10, 2, 20, 3, 20, 20, 20, -4, 10, "hflex1", 0, 100, "rlineto", "endchar")),
        ("flex1", t2(0, 0, "rmoveto", 10, 2, 20, 3, 20, 0, 20, 0, 20, -4, 10, "flex1", 0, 100, "rlineto", "endchar")),
        ("hints", t2(10, 20, 50, 30, "hstemhm", 5, 15, 100, 25, "vstemhm", "hintmask", b"\xa0",
                     0, 0, "rmoveto", 100, 0, "rlineto", "hintmask", b"\x50", 0, 100, "rlineto", -100, 0, "rlineto",
                     "cntrmask", b"\xf0", "endchar")),
        ("implicitvstem", t2(10, 20, "hstemhm", 5, 15, "hintmask", b"\xc0", 0, 0, "rmoveto", 10, "hlineto", "endchar")),
        ("fixed", t2(10.5, 20.25, "hstem", 0, 0, "rmoveto", 11.5, -2.75, "rlineto", 0.5, 100, "rlineto", "endchar")),
        ("subrs", t2(0, 0, "rmoveto", 10, 20, -107, "callsubr", -106, "callsubr", "rlineto",
                     5, -107, "callgsubr", "rlineto", "endchar")),
        ("notimplemented", t2(0, 0, "rmoveto", 1, 2, "add", 50, 0, "rlineto", 3, 4, "add", "endchar")),
        ("stemwidth", t2(300, 10, 20, "hstem", 0, 0, "rmoveto", 10, 10, "rlineto", "endchar")),
        ("maskoverflow", t2(*([1] * 248), "hstemhm", 0, 0, "rmoveto", *([-105, "callsubr"] * 63), "endchar")),
        ("named", line),
        ("uniname", line),
        ("glyphname", line),
        ("suffixedname", line),
        ("nostring", line),
        # Drawing before any moveto starts from the pen.
        ("nomoveto", t2(10, 20, "rlineto", 30, 0, "rlineto", "endchar")),
        # A run of 16.16 steps: the pen adds them up exactly and each node is rounded where it
        # lies (rounding each step would end at 40).
        ("fixedrun", t2(0, 0, "rmoveto", 10.25, 0, "rlineto", 10.25, 0, "rlineto", 10.25, 0, "rlineto",
                        10.25, 0, "rlineto", 0.5, 0.5, 9, 9.5, 0.5, 10, "rrcurveto", "endchar")),
        # 30 horizontal stems 15 units apart (a writer splits them over two operators) and 100
        # stems (more than a charstring may declare).
        ("manystems", t2(*([5, 10] * 24), "hstem", 365, 10, *([5, 10] * 5), "hstem", 0, 0, "rmoveto", 10, "hlineto",
                         "endchar")),
        ("toomanystems", t2(*(([5, 10] * 20 + ["hstem"]) * 5), 0, 0, "rmoveto", 10, "hlineto", "endchar")),
        # Masks between contours: after one that closes on its first point, after one that ends
        # elsewhere, and before endchar.
        ("maskbetween", t2(10, 20, 50, 30, "hstemhm", "hintmask", b"\x80", 0, 0, "rmoveto", 100, 0, "rlineto",
                           0, 100, "rlineto", -100, -100, "rlineto", "hintmask", b"\x40", 200, 0, "rmoveto",
                           100, "hlineto", 100, "vlineto", "hintmask", b"\xc0", 0, 100, "rmoveto", 10, "hlineto",
                           "hintmask", b"\x80", "endchar")),
    ]
    order = [name for name, _ in cases]
    subrs = [t2("rlineto", "return"), t2(30, 40, "return"),
             t2("hintmask", b"\xff" * 16, 0, 10, "rlineto", "return")]
    gsubrs = [t2(-5, "return")]
    private = (blues([-15, 0, 500, 515]) + b"\x06" + blues([-250, -240]) + b"\x07" +
               cff_number(50) + b"\x0a" + cff_number(60) + b"\x0b" + blues([50, 55]) + b"\x0c\x0c" +
               blues([60, 65]) + b"\x0c\x0d" + b"\x1e\xa0\x5f\x0c\x09" + cff_number(9) + b"\x0c\x0a")
    strings = ["A.alt", "uni0041", "glyph12", "uni0041.sc"]
    sids = [0] * (len(order) - 1)
    for name, sid in (("named", 391), ("uniname", 392), ("glyphname", 393), ("suffixedname", 394), ("nostring", 500),
                      ("hmoveto", 34)):
        sids[order.index(name) - 1] = sid
    cff = cff_table([p for _, p in cases], subrs, gsubrs, private, strings, sids)
    save(build_cff(order, cff), "cff_cases.otf")

    # 1,300 local subroutines (bias 1,131) and 1,239 global ones (bias 107); subroutine k
    # leaves k + 1 on the stack.
    order = [".notdef", "calls"]
    glyphs = [t2("endchar"), t2(0, 0, "rmoveto", -1131, "callsubr", 0, "rlineto", 168, "callsubr", 0, "rlineto",
                               -107, "callgsubr", 0, "rlineto", 1131, "callgsubr", 0, "rlineto", "endchar")]
    save(build_cff(order, cff_table(glyphs, [t2(k + 1, "return") for k in range(1300)],
                                    [t2(k + 1, "return") for k in range(1239)])), "cff_subrs.otf")

    # A CID-keyed font: ROS in the Top DICT.
    order = [".notdef", "a"]
    glyphs = [t2("endchar"), line]
    ros = cff_number(391) + cff_number(392) + cff_number(0) + b"\x0c\x1e"
    save(build_cff(order, cff_table(glyphs, strings=["Adobe", "Identity"], top=ros)), "cff_cid.otf")

    # Hostile tables.
    save(build_cff(order, cff_table(glyphs, charstrings_offsize=0)), "cff_offsize0.otf")
    save(build_cff(order, cff_table(glyphs, charstrings_offsize=5)), "cff_offsize5.otf")
    save(build_cff(order, cff_table([glyphs[0], t2(0, 0, "rmoveto", 5, "callsubr", "endchar")],
                                    [t2(10, 10, "rlineto", "return")])), "cff_badsubr.otf")
    save(build_cff(order, cff_table([glyphs[0], t2(0, 0, "rmoveto", -107, "callsubr", "endchar")],
                                    [t2(-107, "callsubr", -107, "callsubr", "return")])),
         "cff_selfcall.otf")
    # 834 calls of 24 lines: 20,016 points.
    save(build_cff(order, cff_table([glyphs[0], t2(0, 0, "rmoveto", *([-107, "callsubr"] * 834), "endchar")],
                                    [t2(*([0, 1] * 24), "rlineto", "return")])), "cff_manypoints.otf")
    # Two charstrings for a font of four glyphs.
    save(build_cff([".notdef", "a", "b", "c"], cff_table(glyphs)), "cff_short.otf")
    # 40 blue values (20 zones) and 4 other blues.
    private = blues([10 * i for i in range(40)]) + b"\x06" + blues([-300, -290, -200, -190]) + b"\x07"
    save(build_cff(order, cff_table(glyphs, private=private)), "cff_blues40.otf")

    # The three charset formats, naming six glyphs from five custom strings (SIDs 391 to 395)
    # up to the last glyph: SIDs one by one; ranges of one byte's count with a standard string
    # (which names no glyph) among them; ranges of two bytes' count, the last one running far
    # past the glyphs.
    order = [".notdef", "a", "b", "c", "d", "e"]
    glyphs = [t2("endchar")] + [line] * 5
    strings = ["one.alt", "two.alt", "three.alt", "four.alt", "five.alt"]
    charsets = {
        0: b"\0" + struct.pack(">5H", 391, 392, 393, 394, 395),
        1: b"\1" + struct.pack(">HBHBHB", 391, 1, 10, 0, 394, 1),
        2: b"\2" + struct.pack(">HHHH", 391, 3, 395, 65535),
    }
    for fmt, charset in charsets.items():
        save(build_cff(order, cff_table(glyphs, strings=strings, charset=charset)), "cff_charset%d.otf" % fmt)


def overlap_fonts():
    """Simple glyphs marked as overlapping (OVERLAP_SIMPLE on the first point): two crossing
    squares; an all-off-curve ring crossed by a square, whose first point is off-curve; and an
    unmarked glyph beside them."""
    order = [".notdef", "cross", "ring", "plain"]
    ring = [(300, 0, 0), (600, 300, 0), (300, 600, 0), (0, 300, 0)]
    glyphs = {
        ".notdef": empty_glyph(),
        "cross": pen_glyph([square(0, 0, 400, 400), square(200, 200, 600, 600)]),
        "ring": pen_glyph([ring, square(200, 200, 400, 700)]),
        "plain": pen_glyph([square(0, 0, 400, 400), square(200, 200, 600, 600)]),
    }
    for name in ("cross", "ring"):
        glyphs[name].flags[0] |= flagOverlapSimple
    save(build(order, glyphs), "overlap.ttf")


def wide_fonts():
    """Composites of more components than the editor's glyph records keep (20): a ligature of 34
    components (offsets, a scale, a 2x2 turn, a nested composite, use-my-metrics on its first,
    instructions), a composite that holds the ligature, one of 200 dots (as many as the editor
    takes), one of 250, one whose flattened contours would pass 16,000 points, and at the end one
    of 20 dots (as many as a record keeps) and one of 201
    (tests/shell/filecommands_test.cpp, tests/judges/widecomposites.sh)."""
    from fontTools.ttLib.tables._g_l_y_f import GlyphComponent
    order = [".notdef", "bar", "dot", "ring", "acute", "wrap", "lig34", "dots250", "dense", "huge",
             "dots200", "dots20", "dots201"]

    def comp(name, x, y, flags=0x0004, transform=None):
        c = GlyphComponent()
        c.glyphName = name
        c.x, c.y = x, y
        c.flags = flags
        if transform is not None:
            c.transform = transform
        return c

    def composite(components, program=b""):
        g = Glyph()
        g.numberOfContours = -1
        g.components = components
        g.xMin = g.yMin = g.xMax = g.yMax = 0  # set once the glyphs they hold are there
        if program:
            g.program = ttProgram.Program()
            g.program.fromBytecode(program)
        return g

    ring = [(150, 0, 0), (300, 150, 0), (150, 300, 0), (0, 150, 0)]
    lig = [comp("bar", 0, 0, 0x0204)]
    for i in range(1, 34):
        name = ("bar", "dot", "ring", "acute")[i % 4]
        lig.append(comp(name, 100 * i, 40 * (i % 5)))
    lig[5].transform = [[0.5, 0], [0, 0.5]]
    lig[9].transform = [[0, 1], [-1, 0]]
    glyphs = {
        ".notdef": empty_glyph(),
        "bar": pen_glyph([[(0, 0, 1), (0, 600, 1), (40, 700, 0), (80, 600, 1), (80, 0, 1)]]),
        "dot": pen_glyph([square(0, 0, 60, 60)]),
        "ring": pen_glyph([ring, [(150, 60, 1), (60, 150, 1), (150, 240, 1), (240, 150, 1)]]),
        "acute": composite([comp("dot", 0, 700), comp("dot", 70, 760)]),
        "wrap": composite([comp("lig34", 0, 0), comp("acute", 200, 300)]),
        "lig34": composite(lig, program=b"\xb0\x01\x4b"),
        "dots250": composite([comp("dot", 70 * (i % 25), 70 * (i // 25)) for i in range(250)]),
        "dots200": composite([comp("dot", 70 * (i % 20), 70 * (i // 20)) for i in range(200)]),
        # 701 points drawn 25 times: 17,525 points.
        "dense": pen_glyph([[(i, (i * 7) % 100, 1) for i in range(700)] + [(0, 500, 1)]]),
        "huge": composite([comp("dense", 10 * i, 0) for i in range(25)]),
        "dots20": composite([comp("dot", 70 * (i % 5), 70 * (i // 5)) for i in range(20)]),
        "dots201": composite([comp("dot", 70 * (i % 20), 70 * (i // 20)) for i in range(201)]),
    }
    font = build(order, glyphs, {name: 500 for name in order})
    glyf = font["glyf"]
    for name in order:
        glyf[name].recalcBounds(glyf)
        font["hmtx"].metrics[name] = (3400 if name == "lig34" else 500,
                                      glyf[name].xMin if glyf[name].numberOfContours else 0)
    font["hmtx"].metrics["bar"] = (3400, 0)
    font["maxp"].recalc(font)
    font["post"].formatType = 2.0
    cmap = cmap_table([(3, 1, cmap_subtable(4, 3, 1, {0x61: 1, 0x2E: 2, 0x6F: 3, 0xE000: 6,
                                                       0xE001: 5, 0xE002: 7, 0xE003: 9, 0xE004: 10,
                                                       0xE005: 11, 0xE006: 12},
                                              order))])
    font["cmap"] = raw_table("cmap", cmap)
    save(font, "wide.ttf")


def sfnt_bytes(font, last=None):
    """The font's file with table `last` moved to the end of the file (the directory keeps its
    order and checksums)."""
    buf = io.BytesIO()
    font.save(buf, reorderTables=True)
    data = buf.getvalue()
    version, n = struct.unpack(">IH", data[:6])
    records = [struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i]) for i in range(n)]
    order = sorted(records, key=lambda r: (r[0].decode("latin-1") == last, r[2]))
    body, placed = b"", {}
    start = 12 + 16 * n
    for tag, checksum, offset, length in order:
        placed[tag] = start + len(body)
        body += data[offset:offset + length]
        body += b"\0" * (-len(body) % 4)
    head = data[:12] + b"".join(struct.pack(">4sIII", tag, checksum, placed[tag], length)
                                for tag, checksum, offset, length in records)
    return head + body


def outside_fonts():
    """Fonts made by other tools that hold what the editor cannot keep (variations), or what it
    keeps without editing it (variation sequences, names the languages do not hold), and a
    file cut short inside its glyph data (tests/fontfiles/sfntreader_test.cpp, cmap_test.cpp)."""
    order = small_order(3)

    # A variable TrueType font: fvar and gvar (one weight axis, no deltas).
    fb = FontBuilder(font=build(order, small_glyphs(order)))
    fb.setupFvar([("wght", 100, 400, 900, "Weight")], [])
    fb.setupGvar({})
    variable = fb.font
    save(variable, "variable.ttf")

    # A collection whose second font is the variable one.
    coll = TTCollection()
    coll.fonts = [build(order, small_glyphs(order)), TTFont(os.path.join(OUT, "variable.ttf"), recalcTimestamp=False)]
    coll.save(os.path.join(OUT, "variable.ttc"))
    print("wrote variable.ttc")

    # Outlines in a CFF2 table (and no CFF table).
    fb = FontBuilder(1000, isTTF=False)
    fb.font.recalcBBoxes = False
    fb.font.recalcTimestamp = False
    fb.setupGlyphOrder(order)
    charstrings = {}
    for i, name in enumerate(order):
        pen = T2CharStringPen(None, None, CFF2=True)
        if i:
            pen.moveTo((10 * i, 0))
            pen.lineTo((10 * i, 100))
            pen.lineTo((10 * i + 100, 100))
            pen.closePath()
        charstrings[name] = pen.getCharString()
    fb.setupCFF2(charstrings)
    fb.setupHorizontalMetrics({name: (500, 0) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupCharacterMap({0x41: "g1"})
    fb.setupNameTable({"familyName": "Vorn CFF2", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost(keepGlyphNames=False)
    fb.font["head"].created = fb.font["head"].modified = FIXED_TIME
    save(fb.font, "variable_cff2.otf")

    # Variation sequences: U+845B with U+E0100 shows its default glyph, with U+E0101 a glyph of
    # its own; A with U+FE00 shows the font's last glyph, which a cut of the font removes.
    order = [".notdef", "space", "kuzu", "kuzu.alt", "A", "A.var"]
    glyphs = {name: pen_glyph([square(20 * i, 0, 20 * i + 300, 300 + 50 * i)]) if i > 1 else empty_glyph()
              for i, name in enumerate(order)}
    mapping = {0x20: 1, 0x845B: 2, 0x41: 4}
    sequences = CmapSubtable.newSubtable(14)
    sequences.platformID, sequences.platEncID, sequences.language = 0, 5, 0xFF
    sequences.cmap = {}
    sequences.uvsDict = {0xE0100: [(0x845B, None)], 0xE0101: [(0x845B, "kuzu.alt")], 0xFE00: [(0x41, "A.var")]}

    class Glyphs:
        def getGlyphID(self, name):
            return order.index(name)

    cmap = cmap_table([
        (0, 3, cmap_subtable(4, 0, 3, mapping, order)),
        (0, 5, sequences.compile(Glyphs())),
        (3, 1, cmap_subtable(4, 3, 1, mapping, order)),
    ])
    save(build(order, glyphs, cmap=cmap), "cmap14.ttf")

    # Names the languages do not hold: Chinese of Hong Kong and Macao beside the Chinese of
    # Taiwan, name ID 25, a German Macintosh name, a Japanese Macintosh one and an ISO one.
    order = small_order(3)
    names = name_table([
        (1, 0, 0, 1, b"Vorn Kept", None),
        (1, 0, 2, 1, b"Vorn Behalten", None),
        (1, 1, 11, 1, b"\x83\x65\x83\x58", None),
        (2, 1, 0, 1, b"\0V\0K", None),
        (3, 1, 0x404, 1, win("\u4fdd\u7559"), None),
        (3, 1, 0x409, 1, win("Vorn Kept"), None),
        (3, 1, 0x409, 2, win("Regular"), None),
        (3, 1, 0x409, 25, win("VornKept"), None),
        (3, 1, 0xC04, 1, win("\u9999\u6e2f"), None),
        (3, 1, 0x1404, 4, win("\u6fb3\u9580"), None),
    ])
    save(build(order, small_glyphs(order), extra={"name": names}), "names_kept.ttf")

    # Cut short inside its glyph data (glyf placed last): glyph 4 keeps half of its bytes,
    # glyph 5 none.
    order = small_order(6)
    font = build(order, small_glyphs(order))
    data = sfnt_bytes(font, last="glyf")
    n = struct.unpack(">H", data[4:6])[0]
    records = {data[12 + 16 * i:16 + 16 * i]: struct.unpack(">II", data[20 + 16 * i:28 + 16 * i]) for i in range(n)}
    glyf_at = records[b"glyf"][0]
    loca_at = records[b"loca"][0]
    fmt = struct.unpack(">h", data[records[b"head"][0] + 50:records[b"head"][0] + 52])[0]
    offsets = [struct.unpack(">H", data[loca_at + 2 * i:loca_at + 2 * i + 2])[0] * 2 if fmt == 0 else
               struct.unpack(">I", data[loca_at + 4 * i:loca_at + 4 * i + 4])[0] for i in range(len(order) + 1)]
    cut = glyf_at + (offsets[4] + offsets[5]) // 2
    with open(os.path.join(OUT, "cut_glyf.ttf"), "wb") as f:
        f.write(data[:cut])
    print("wrote cut_glyf.ttf")


# ---- tables kept byte for byte ---------------------------------------------------------------
#
# Fonts with tables the editor does not model, which a save copies while the glyphs are the
# source's (tests/judges/roundtrip_keep.sh, tests/fontfiles/sfntwriter_test.cpp): AAT shaping
# (morx, kerx), a STAT table naming its axis by name IDs 256 and up, SVG glyphs and a private
# table; kern tables the kerning pairs are not read from; a VORG whose origins are not those
# the top side bearings give.

KEEP_ORDER = [".notdef", "space", "A", "B", "C", "D"]


def keep_charstring(i):
    """Glyph i's square as a Type 2 charstring (none for .notdef and space)."""
    pen = T2CharStringPen(500, None)
    if i > 1:
        pen.moveTo((50, 0))
        pen.lineTo((50, 500 + 50 * i))
        pen.lineTo((450, 500 + 50 * i))
        pen.lineTo((450, 0))
        pen.closePath()
    return pen.getCharString()


def keep_font(cff):
    """The glyphs .notdef, space and A to D (squares of rising height), mapped from A to D."""
    fb = FontBuilder(1000, isTTF=not cff)
    fb.font.recalcBBoxes = False
    fb.font.recalcTimestamp = False
    fb.setupGlyphOrder(KEEP_ORDER)
    fb.setupCharacterMap({0x20: "space", 0x41: "A", 0x42: "B", 0x43: "C", 0x44: "D"})
    if cff:
        fb.setupCFF("VornKeep", {}, {n: keep_charstring(i) for i, n in enumerate(KEEP_ORDER)}, {})
    else:
        fb.setupGlyf({n: pen_glyph([square(50, 0, 450, 500 + 50 * i)]) if i > 1 else empty_glyph()
                      for i, n in enumerate(KEEP_ORDER)})
    fb.setupHorizontalMetrics({n: (500, 50 if i > 1 else 0) for i, n in enumerate(KEEP_ORDER)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Vorn Keep", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost(keepGlyphNames=not cff)
    fb.setupMaxp()
    if not cff:
        maxp = fb.font["maxp"]
        maxp.maxPoints, maxp.maxContours, maxp.maxZones = 4, 1, 1
    head = fb.font["head"]
    head.created = head.modified = FIXED_TIME
    head.xMin, head.yMin, head.xMax, head.yMax = 50, 0, 450, 800
    return fb


def morx_noncontextual(first, targets):
    """morx of one chain whose one subtable replaces glyphs first.. by targets."""
    lookup = struct.pack(">HHH", 8, first, len(targets)) + b"".join(struct.pack(">H", g) for g in targets)
    subtable = struct.pack(">III", 12 + len(lookup), 0x00000004, 1) + lookup
    chain = struct.pack(">IIII", 1, 16 + len(subtable), 0, 1) + subtable
    return struct.pack(">HHI", 2, 0, 1) + chain


def kerx_pairs(pairs):
    """kerx of one format 0 subtable."""
    n = len(pairs)
    q = 1
    while q * 2 <= n:
        q *= 2
    body = struct.pack(">IIII", n, 6 * q, q.bit_length() - 1, 6 * (n - q)) + \
        b"".join(struct.pack(">HHh", l, r, v) for l, r, v in pairs)
    return struct.pack(">HHI", 2, 0, 1) + struct.pack(">III", 12 + len(body), 0, 0) + body


def kern_classes(header, left, right, values):
    """A format 2 subtable body after its header of len(header) bytes: left and right classes
    (glyph -> class, class 0 kerning nothing) and the class-by-class values (rows of left
    classes)."""
    columns = len(values[0])
    width = 2 * columns

    def classtable(classes, scale, base):
        first = min(classes)
        count = max(classes) - first + 1
        return struct.pack(">HH", first, count) + b"".join(
            struct.pack(">H", base + scale * classes.get(first + i, 0)) for i in range(count))

    at = len(header) + 8
    right_at = at + 4 + 2 * (max(left) - min(left) + 1)
    array_at = right_at + 4 + 2 * (max(right) - min(right) + 1)
    body = struct.pack(">HHHH", width, at, right_at, array_at)
    body += classtable(left, width, array_at) + classtable(right, 2, 0)
    body += b"".join(struct.pack(">h", v) for row in values for v in row)
    return body


def kern_v1_classes(left, right, values):
    """A kern table of version 1 with one format 2 subtable."""
    header = struct.pack(">IHH", 0, 0x0002, 0)
    body = kern_classes(header, left, right, values)
    sub = struct.pack(">IHH", len(header) + len(body), 0x0002, 0) + body
    return kern_table([sub], version=1)


def kern_v0_classes(left, right, values):
    """A format 2 subtable of a version 0 kern table (horizontal)."""
    header = struct.pack(">HHH", 0, 0, 0x0201)
    body = kern_classes(header, left, right, values)
    return struct.pack(">HHH", 0, len(header) + len(body), 0x0201) + body


def kern_v1_pairs(pairs, coverage=0x0000):
    """A format 0 subtable of a version 1 kern table (coverage: the flags of its high byte)."""
    body = kern_subtable(pairs)[6:]
    return struct.pack(">IHH", 8 + len(body), coverage, 0) + body


def kern_apple_fonts():
    """Version 1 kern tables whose plain pairs are read (tests/judges/roundtrip_keep.sh)."""
    # A format 0 subtable (B before C, D before A, A before B) and a class subtable (A before B
    # or C 80 units closer).
    fb = keep_font(False)
    fb.font["kern"] = raw_table("kern", kern_table([
        kern_v1_pairs([(3, 4, -40), (5, 2, -20), (2, 3, -15)]),
        kern_v1_classes({2: 1}, {3: 1, 4: 1}, [[0, 0], [0, -80]])[8:],
    ], version=1))
    save(fb.font, "kern_apple_mixed.ttf")
    # Plain pairs only, over two subtables: B before C in both (-40 and -10), which text engines
    # add up.
    fb = keep_font(False)
    fb.font["kern"] = raw_table("kern", kern_table([
        kern_v1_pairs([(3, 4, -40), (5, 2, -20)]),
        kern_v1_pairs([(2, 5, 30), (3, 4, -10)]),
    ], version=1))
    save(fb.font, "kern_apple_pairs.ttf")
    # Plain pairs over two subtables, the first's length counting two bytes of padding after its
    # pairs (the second starts on a 4-byte boundary): only the lengths find the second.
    fb = keep_font(False)
    padded = kern_v1_pairs([(2, 3, -15), (3, 4, -40), (5, 2, -20)]) + b"\0\0"
    padded = struct.pack(">I", len(padded)) + padded[4:]
    fb.font["kern"] = raw_table("kern", kern_table([
        padded,
        kern_v1_pairs([(2, 5, 30), (3, 4, -10), (4, 2, -25)]),
    ], version=1))
    save(fb.font, "kern_apple_padded.ttf")


def kept_tables_fonts():
    svg = newTable("SVG ")
    svg.docList = [('<svg xmlns="http://www.w3.org/2000/svg"><g id="glyph3">'
                    '<rect x="50" y="-600" width="400" height="600" fill="red"/></g></svg>', 3, 3)]
    for cff in (False, True):
        fb = keep_font(cff)
        fb.setupStat([{"tag": "wght", "name": "Weight",
                       "values": [{"value": 400, "name": "Regular", "flags": 0x2}]}])
        font = fb.font
        font["SVG "] = svg
        # A becomes D; B before C moves 60 units closer.
        font["morx"] = raw_table("morx", morx_noncontextual(2, [5]))
        font["kerx"] = raw_table("kerx", kerx_pairs([(3, 4, -60)]))
        font["FFTM"] = raw_table("FFTM", struct.pack(">IQQ", 1, 0x123456789, 0xABCDEF) + b"\x00\x07")
        save(font, "keep_tables.otf" if cff else "keep_tables.ttf")

    # kern of version 1 with one class subtable: A before B or C moves 80 units closer, A before
    # D 30 units further.
    fb = keep_font(False)
    fb.font["kern"] = raw_table("kern", kern_v1_classes({2: 1}, {3: 1, 4: 1, 5: 2}, [[0, 0, 0], [0, -80, 30]]))
    save(fb.font, "kern_classes.ttf")
    # kern of version 0 with plain pairs (B before C, D before A) and a class subtable (A before B
    # or C).
    fb = keep_font(False)
    fb.font["kern"] = raw_table("kern", kern_table([
        kern_subtable([(3, 4, -40), (5, 2, -20)]),
        kern_v0_classes({2: 1}, {3: 1, 4: 1}, [[0, 0], [0, -80]]),
    ]))
    save(fb.font, "kern_mixed.ttf")

    # VORG with a default origin of 880 and 900 for B; the top side bearings give 800 and 750.
    fb = keep_font(True)
    tops = {n: 500 + 50 * i if i > 1 else 0 for i, n in enumerate(KEEP_ORDER)}
    fb.setupVerticalHeader(ascent=880, descent=-120)
    fb.setupVerticalMetrics({n: (1000, 800 - tops[n] if n != "B" else 150) for n in KEEP_ORDER})
    vorg = newTable("VORG")
    vorg.majorVersion, vorg.minorVersion = 1, 0
    vorg.defaultVertOriginY = 880
    vorg.VOriginRecords = {"B": 900}
    vorg.numVertOriginYMetrics = 1
    fb.font["VORG"] = vorg
    save(fb.font, "vorg.otf")


def vorg_composite_fonts():
    """A TrueType font with vertical metrics and a VORG: A a square 600 units tall, B a
    composite of A moved up 100; their top side bearings put both origins at 800, the VORG puts
    them at 880 and B's at 950 (tests/fontfiles/sfntwriter_test.cpp)."""
    order = [".notdef", "A", "B"]
    glyphs = {".notdef": empty_glyph(), "A": pen_glyph([square(50, 0, 450, 600)]),
              "B": composite_raw(xy([(1, 0, 100)]), bbox=(50, 100, 450, 700))}
    cmap = cmap_table([(3, 1, cmap_subtable(4, 3, 1, {0x41: 1, 0x42: 2}, order))])
    fb = FontBuilder(font=build(order, glyphs, cmap=cmap))
    fb.setupVerticalHeader(ascent=880, descent=-120)
    fb.setupVerticalMetrics({".notdef": (1000, 800), "A": (1000, 200), "B": (1000, 100)})
    vorg = newTable("VORG")
    vorg.majorVersion, vorg.minorVersion = 1, 0
    vorg.defaultVertOriginY = 880
    vorg.VOriginRecords = {"B": 950}
    vorg.numVertOriginYMetrics = 1
    fb.font["VORG"] = vorg
    save(fb.font, "vorg_composite.ttf")


# ---- Composites the open leaves empty, and fonts it refuses ------------------------------

def xy(components):
    """Composite components at word offsets: (glyph index, dx, dy), MORE_COMPONENTS set on all
    but the last."""
    out = []
    for i, (gid, dx, dy) in enumerate(components):
        more = 0x0020 if i + 1 < len(components) else 0
        out.append((0x0003 | more, gid, struct.pack(">hh", dx, dy), b""))
    return out


def damaged_composite_fonts():
    """Composites no save can write as they stand: leading back to themselves (a component that
    is the glyph itself, a pair and a ring of three, composites of 2 and 3 components), a
    component past the last glyph, and composites that only use such glyphs; a doubling chain
    whose expansions pass 65,535 points from its 14th level on
    (tests/fontfiles/glyfreader_test.cpp, tests/judges/widecomposites.sh)."""
    order = [".notdef", "base", "accent", "selfref", "pairA", "pairB", "triA", "triB", "triC",
             "user", "onlyloop", "past", "wideloop", "widemix"]
    gid = {name: i for i, name in enumerate(order)}
    glyphs = {
        ".notdef": empty_glyph(),
        "base": pen_glyph([square(0, 0, 200, 300)]),
        "accent": pen_glyph([square(50, 400, 150, 500)]),
        "selfref": composite_raw(xy([(gid["base"], 0, 0), (gid["selfref"], 10, 0)])),
        "pairA": composite_raw(xy([(gid["base"], 0, 0), (gid["accent"], 0, 0), (gid["pairB"], 0, 0)])),
        "pairB": composite_raw(xy([(gid["accent"], 0, 0), (gid["pairA"], 5, 0), (gid["base"], 0, 0)])),
        "triA": composite_raw(xy([(gid["base"], 0, 0), (gid["triB"], 0, 0)])),
        "triB": composite_raw(xy([(gid["accent"], 0, 0), (gid["triC"], 0, 0)])),
        "triC": composite_raw(xy([(gid["base"], 0, 0), (gid["triA"], 0, 0)])),
        # Uses a glyph of the pair beside one of its own: drawn as the accent alone.
        "user": composite_raw(xy([(gid["accent"], 0, 0), (gid["pairA"], 0, 0)])),
        # Uses nothing but a glyph of the ring: nothing is left to draw.
        "onlyloop": composite_raw(xy([(gid["triB"], 0, 0)])),
        "past": composite_raw(xy([(gid["base"], 0, 0), (len(order) + 5, 0, 0)])),
        # More components than a record keeps, all of the ring, or 20 squares and the pair.
        "wideloop": composite_raw(xy([(gid["triA"], 10 * i, 0) for i in range(21)])),
        "widemix": composite_raw(xy([(gid["base"], 10 * i, 0) for i in range(20)] +
                                    [(gid["pairA"], 0, 0)])),
    }
    cmap = cmap_table([(3, 1, cmap_subtable(4, 3, 1, {0x41: gid["user"], 0x42: gid["widemix"],
                                                      0x43: gid["base"], 0x44: gid["selfref"]},
                                            order))])
    save(build(order, glyphs, cmap=cmap), "composites_damaged.ttf")

    # A square, a triangle and 24 composites each holding the one before twice: level j draws
    # 4 x 2^j points, so levels 14 and up pass 65,535; "exact" draws 65,535 (levels 13 down to
    # 1, the square and the triangle).
    order = [".notdef", "leaf", "tri"] + ["c%d" % j for j in range(1, 25)] + ["exact"]
    gid = {name: i for i, name in enumerate(order)}
    glyphs = {".notdef": empty_glyph(), "leaf": pen_glyph([square(0, 0, 10, 10)]),
              "tri": pen_glyph([[(0, 0, 1), (5, 10, 1), (10, 0, 1)]])}
    below = "leaf"
    for j in range(1, 25):
        glyphs["c%d" % j] = composite_raw(xy([(gid[below], 0, 0), (gid[below], 0, 1)]))
        below = "c%d" % j
    glyphs["exact"] = composite_raw(xy([(gid["c%d" % j], 0, 0) for j in range(13, 0, -1)] +
                                       [(gid["leaf"], 0, 0), (gid["tri"], 0, 0)]))
    cmap = cmap_table([(3, 1, cmap_subtable(4, 3, 1, {0x41: gid["c13"], 0x42: gid["exact"]}, order))])
    save(build(order, glyphs, cmap=cmap), "composites_doubling.ttf")


def deep_composite_fonts():
    """A chain of 20 composites, each holding the one after it moved up one unit, the last a
    square: the first, which comes first in the font, nests 20 deep; composites of 20 and 21
    components (tests/judges/widecomposites.sh)."""
    order = [".notdef"] + ["d%d" % j for j in range(20, 0, -1)] + ["leaf"]
    gid = {name: i for i, name in enumerate(order)}
    glyphs = {".notdef": empty_glyph(), "leaf": pen_glyph([square(0, 0, 100, 100)])}
    below = "leaf"
    for j in range(1, 21):
        glyphs["d%d" % j] = composite_raw(xy([(gid[below], 0, 1)]), bbox=(0, j, 100, 100 + j))
        below = "d%d" % j
    cmap = cmap_table([(3, 1, cmap_subtable(4, 3, 1, {0x41: gid["d20"]}, order))])
    save(build(order, glyphs, cmap=cmap), "composites_deep.ttf")

    # At the edge of what a glyph record keeps: a composite of 20 pairs of squares (20 components,
    # nesting 2 deep, 160 points in 40 contours), one of 21 (opened as its contours); maxp says
    # nothing, so a save's values are its own (tests/judges/widecomposites.sh).
    order = [".notdef", "leaf", "pair", "c20", "c21"]
    gid = {name: i for i, name in enumerate(order)}
    glyphs = {".notdef": empty_glyph(), "leaf": pen_glyph([square(0, 0, 40, 40)]),
              "pair": composite_raw(xy([(gid["leaf"], 0, 0), (gid["leaf"], 50, 0)]), bbox=(0, 0, 90, 40))}
    for n in (20, 21):
        glyphs["c%d" % n] = composite_raw(xy([(gid["pair"], 0, 50 * i) for i in range(n)]),
                                          bbox=(0, 0, 90, 50 * n - 10))
    cmap = cmap_table([(3, 1, cmap_subtable(4, 3, 1, {0x41: gid["c20"], 0x42: gid["c21"]}, order))])
    save(build(order, glyphs, cmap=cmap), "composites_twenty.ttf")


def refused_fonts():
    """Files the Open command refuses, each with its reason: web fonts (WOFF, WOFF2), a Mac
    resource font (.dfont), a font without a name table, units per em of 0 and 20000; and a
    font of one glyph, which saves as .otf (tests/fontfiles/sfntreader_test.cpp,
    tests/judges/widecomposites.sh)."""
    order = small_order(3)
    for flavor in ("woff", "woff2"):
        font = build(order, small_glyphs(order))
        font.flavor = flavor
        save(font, "web." + flavor)

    # The font as the one 'sfnt' resource of a resource file.
    buf = io.BytesIO()
    build(order, small_glyphs(order)).save(buf, reorderTables=True)
    sfnt = buf.getvalue()
    data = struct.pack(">I", len(sfnt)) + sfnt
    typelist = struct.pack(">H", 0) + b"sfnt" + struct.pack(">HH", 0, 10)
    reference = struct.pack(">hhI4x", 128, -1, 0)
    resmap = bytes(16) + bytes(4) + bytes(2) + struct.pack(">HHH", 0, 28, 28 + len(typelist) + len(reference))
    resmap += typelist + reference
    header = struct.pack(">IIII", 256, 256 + len(data), len(data), len(resmap))
    with open(os.path.join(OUT, "mac.dfont"), "wb") as f:
        f.write(header + bytes(256 - 16) + data + resmap)
    print("wrote mac.dfont")

    save(build(order, small_glyphs(order), extra={"name": None}), "noname.ttf")
    for em in (0, 20000):
        font = build(order, small_glyphs(order))
        font["head"].unitsPerEm = em
        save(font, "em%d.ttf" % em)

    order = [".notdef"]
    save(build(order, {".notdef": pen_glyph([square(50, 0, 450, 700)])}), "oneglyph.ttf")

    # A square and a lone point above left of it, beyond every other glyph: the point counts in
    # the glyph's box, its bearing and the font's box (tests/fontfiles/cffwriter_test.cpp).
    order = [".notdef", "mark"]
    save(build(order, {".notdef": empty_glyph(),
                       "mark": simple_raw((-50, 0, 100, 900), [3, 4], b"",
                                          bytes([1] * 5) +
                                          struct.pack(">5h", 0, 0, 100, 0, -150) +
                                          struct.pack(">5h", 0, 100, 0, -100, 900))}),
         "lonepoint.ttf")


# ---- character maps and name records a save keeps ----------------------------------------

def format10(first, gids):
    return struct.pack(">HHIIII", 10, 0, 20 + 2 * len(gids), 0, first, len(gids)) + \
        b"".join(struct.pack(">H", g) for g in gids)


def format13(groups):
    return struct.pack(">HHIII", 13, 0, 16 + 12 * len(groups), 0, len(groups)) + \
        b"".join(struct.pack(">III", *g) for g in groups)


def format2(single, double):
    """single: one-byte code -> glyph; double: two-byte code -> glyph. Subheader 0 holds the
    one-byte codes; each lead byte of the two-byte codes gets a subheader of its own."""
    leads = sorted({code >> 8 for code in double})
    keys = [0] * 256
    for k, lead in enumerate(leads, 1):
        keys[lead] = 8 * k
    headers, arrays = [], []

    def header(mapping, k):
        first, last = min(mapping), max(mapping)
        arrays.append([mapping.get(c, 0) for c in range(first, last + 1)])
        headers.append((first, last - first + 1))

    header(single, 0)
    for lead in leads:
        header({code & 0xFF: g for code, g in double.items() if code >> 8 == lead}, len(headers))
    count = len(headers)
    body = b""
    glyphs = b""
    for k, ((first, n), arr) in enumerate(zip(headers, arrays)):
        # idRangeOffset counts from the field itself (6 bytes into subheader k).
        at_field = 8 * k + 6
        at_glyphs = 8 * count + len(glyphs)
        body += struct.pack(">HHhH", first, n, 0, at_glyphs - at_field)
        glyphs += b"".join(struct.pack(">H", g) for g in arr)
    data = b"".join(struct.pack(">H", k) for k in keys) + body + glyphs
    return struct.pack(">HHH", 2, 6 + len(data), 0) + data


def cmap_name_fonts():
    """Character maps and name records of other tool chains that a save keeps
    (tests/fontfiles/cmap_test.cpp, fontio_test.cpp and tests/judges/roundtrip_cmapnames.sh):
    a Unicode icon font with the symbol code page bit, a symbol map past U+F0FF, the subtable
    formats 0, 2, 6, 10 and 13, a last-resort font, a Macintosh Turkish subtable, and name
    records of every platform, odd and even in length."""
    order = small_order(12)
    glyphs = small_glyphs(order)

    def font(cmap, codepages=1, first=0x20, last=0x7E):
        f = build(order, glyphs, cmap=cmap)
        os2 = f["OS/2"]
        os2.ulCodePageRange1, os2.ulCodePageRange2 = codepages, 0
        os2.usFirstCharIndex, os2.usLastCharIndex = first, last
        return f

    # Icons in the Private Use Area under a (3,1) map, the symbol code page bit set.
    pua = {0xE000 + i: 1 + i for i in range(5)}
    save(font(cmap_table([(3, 1, cmap_subtable(4, 3, 1, pua, order))]), 0x80000000, 0xE000, 0xE004),
         "cmap_pua_symbolbit.ttf")

    # A symbol map only, with codes past U+F0FF, the symbol code page bit clear.
    symbol = {0xF020: 1, 0xF021: 2, 0xF041: 3, 0xF100: 4, 0xF101: 5, 0xF2A0: 6}
    save(font(cmap_table([(3, 0, cmap_subtable(4, 3, 0, symbol, order))]), 1, 0xF020, 0xF2A0),
         "cmap_symbol_wide.ttf")

    # Formats 0, 2 and 6 under (3,1).
    save(font(cmap_table([(3, 1, format0({0x20: 1, 0x41: 2, 0x42: 3, 0xE9: 4, 0xFF: 5}))])),
         "cmap_format0.ttf")
    save(font(cmap_table([(3, 1, format2({0x20: 1, 0x41: 2, 0x42: 3},
                                         {0x3042: 4, 0x3044: 5, 0x4E00: 6, 0x4E01: 7}))])),
         "cmap_format2.ttf")
    save(font(cmap_table([(3, 1, format6(0x41, [2, 3, 0, 5, 4]))])), "cmap_format6.ttf")

    # Format 10 for codes above U+FFFF beside a format 4 of the BMP.
    save(font(cmap_table([(3, 1, cmap_subtable(4, 3, 1, {0x20: 1, 0x41: 2}, order)),
                          (3, 10, format10(0x1F600, [6, 7, 0, 8]))])), "cmap_format10.ttf")

    # Format 13: runs of codes that all show one glyph, in the BMP and above it.
    save(font(cmap_table([(3, 1, cmap_subtable(4, 3, 1, {0x20: 1}, order)),
                          (3, 10, format13([(0x20, 0x20, 1), (0x41, 0x5A, 2), (0x61, 0x7A, 3),
                                            (0x1F300, 0x1F3FF, 4), (0x20000, 0x2A6DF, 5)]))])),
         "cmap_format13.ttf")

    # A last-resort font: every code point shows glyph 1.
    save(font(cmap_table([(3, 10, format13([(0, 0x10FFFF, 1)]))])), "cmap_lastresort.ttf")

    # A Macintosh subtable in the Turkish character set (language 17, field 18), alone.
    turkish = {0x20: 1, 0x41: 2, 0xDA: 3, 0xDB: 4, 0xDC: 5, 0xDD: 6, 0xDE: 7, 0xDF: 8, 0x80: 9}
    save(font(cmap_table([(1, 0, struct.pack(">HHH", 0, 262, 18) + format0(turkish)[6:])])),
         "cmap_macturkish.ttf")

    # Name records of every platform, odd and even in length; those of IDs 256 and up are the
    # feature names GSUB refers to (a Korean family's Macintosh records, odd, among them).
    records = [
        (0, 3, 0, 25, win("Uni") + b"?"),
        (1, 0, 0, 1, b"Vorn Bytes"),
        (1, 0, 0, 2, b"Regular"),
        (1, 0, 2, 4, b"Vorn Fett"),
        (1, 1, 11, 1, b"\x83\x65\x83\x58\x41"),
        (1, 3, 23, 256, b"Open four"),
        (1, 3, 23, 257, b"\xb0\xa1\xb3\xaa\xb4\xd9"),
        (2, 0, 0, 1, b"VornISO"),
        (3, 1, 0x409, 1, win("Vorn Bytes")),
        (3, 1, 0x409, 2, win("Regular")),
        (3, 1, 0x409, 25, win("Kept") + b"!"),
        (3, 1, 0x409, 26, win("Even")),
        (3, 1, 0x409, 256, win("Alternates")),
        (3, 4, 0x404, 1, b"\xa4\xa4\xa4\xe5\x41"),
        (3, 10, 0x409, 27, win("Wide")),
        (4, 0, 0, 1, b"\x01\x02\x03"),
    ]
    f = build(order, glyphs, cmap=cmap_table([(3, 1, cmap_subtable(4, 3, 1, {0x41: 1, 0x42: 2}, order))]))
    fb = FontBuilder(font=f)
    fb.addOpenTypeFeatures("languagesystem DFLT dflt; feature ss01 { featureNames { name \"Alternates\"; }; "
                           "sub g1 by g2; } ss01;")
    fb.font["name"] = raw_table("name", name_table([r + (None,) for r in sorted(records)]))
    save(fb.font, "names_bytes.ttf")


def format4_deltas(segments):
    """A format 4 subtable of (start, end, idDelta) segments without glyphIdArray, as written
    by hand: fontTools never writes a segment whose glyph numbers pass 65,535."""
    segments = list(segments) + [(0xFFFF, 0xFFFF, 1)]
    n = len(segments)
    q = 1
    while q * 2 <= n:
        q *= 2
    head = struct.pack(">7H", 4, 16 + 8 * n, 0, 2 * n, 2 * q, q.bit_length() - 1, 2 * n - 2 * q)
    return head + b"".join(struct.pack(">H", e) for _, e, _ in segments) + b"\0\0" + \
        b"".join(struct.pack(">H", s) for s, _, _ in segments) + \
        b"".join(struct.pack(">H", d & 0xFFFF) for _, _, d in segments) + b"\0\0" * n


def cmap_edge_fonts():
    """Character map edge cases (tests/fontfiles/cmap_test.cpp, fontio_test.cpp and
    tests/judges/roundtrip_cmapnames.sh): format 4 segments whose glyph arithmetic passes 65,535,
    a (3,1) map of control codes only in a font with the symbol code page bit, and U+FFFF."""
    order = small_order(12)
    glyphs = small_glyphs(order)

    def font(cmap, codepages=1, first=0x20, last=0x7E):
        f = build(order, glyphs, cmap=cmap)
        os2 = f["OS/2"]
        os2.ulCodePageRange1, os2.ulCodePageRange2 = codepages, 0
        os2.usFirstCharIndex, os2.usLastCharIndex = first, last
        return f

    # Code + idDelta modulo 65,536: U+0040 reaches glyph 0 and A..E glyphs 1..5; a..b reach
    # glyphs 65,534 and 65,535, c glyph 0 and d..j glyphs 1..7.
    wrap = format4_deltas([(0x20, 0x20, 11 - 0x20), (0x40, 0x45, -0x40), (0x61, 0x6A, 65534 - 0x61)])
    save(font(cmap_table([(3, 1, wrap)])), "cmap_wrap.ttf")

    # Control codes only under (3,1), the symbol code page bit set.
    control = {0x01: 1, 0x02: 2, 0x1B: 3}
    save(font(cmap_table([(3, 1, cmap_subtable(4, 3, 1, control, order))]), 0x80000000, 0x01, 0x1B),
         "cmap_controlonly_symbolbit.ttf")

    # U+FFFF on a glyph of its own beside A and B.
    save(font(cmap_table([(3, 1, cmap_subtable(4, 3, 1, {0x41: 1, 0x42: 2, 0xFFFF: 3}, order))]),
              1, 0x41, 0xFFFF), "cmap_ffff.ttf")


def feat_table(features):
    """A Graphite Feat table of version 2: features (feature ID, label name ID, [(value,
    label name ID)])."""
    head = struct.pack(">IHHI", 0x00020000, len(features), 0, 0)
    defs = b""
    settings = b""
    at = 12 + 16 * len(features)
    for fid, label, values in features:
        defs += struct.pack(">IHHIHH", fid, len(values), 0, at + len(settings), 0x8000, label)
        for value, vlabel in values:
            settings += struct.pack(">hH", value, vlabel)
    return head + defs + settings


def many_name_fonts():
    """Name tables beyond what the names dialogs show (tests/judges/roundtrip_cmapnames.sh,
    tests/fontfiles/fontio_test.cpp): hundreds of records in 16 languages with a Feat table
    naming IDs 256 and up; records that share a dialog slot with different texts; Windows
    English records without IDs 1 and 4 beside Macintosh names."""
    order = small_order(4)
    glyphs = small_glyphs(order)
    cmap = cmap_table([(3, 1, cmap_subtable(4, 3, 1, {0x41: 1, 0x42: 2}, order))])

    def font(records, extra=None):
        f = build(order, glyphs, cmap=cmap, extra=extra)
        f["name"] = raw_table("name", name_table([r + (None,) for r in sorted(records)]))
        return f

    # 16 languages x name IDs 0..19 and 16 feature and setting names each (IDs 256..271).
    langs = [0x409, 0x407, 0x40C, 0x410, 0x40A, 0x413, 0x416, 0x419, 0x41D, 0x406, 0x405,
             0x415, 0x41F, 0x411, 0x412, 0x804]
    records = [(1, 0, 0, 1, b"Vorn Many"), (1, 0, 0, 2, b"Regular")]
    for k, lang in enumerate(langs):
        for nid in range(20):
            text = "Vorn Many" if nid == 1 else "Regular" if nid == 2 else \
                   "VornMany-Regular" if nid == 6 else "L%04X name %d" % (lang, nid)
            if nid == 6 and k:
                continue
            records.append((3, 1, lang, nid, win(text)))
        for nid in range(256, 272):
            records.append((3, 1, lang, nid, win("L%04X feature %d \u00e9" % (lang, nid))))
    feat = feat_table([(0x736D6370, 256, [(0, 257), (1, 258)]),
                       (0x6C697461, 259, [(0, 260), (1, 261), (2, 271)])])
    save(font(records, {"Feat": feat}), "names_many.ttf")

    # Records that fall into one slot of the dialogs, each with its own text.
    records = [
        (0, 3, 0, 1, win("Uni Three")),
        (0, 4, 0, 1, win("Uni Four")),
        (1, 0, 0, 1, b"Vorn Slot"),
        (3, 0, 0x409, 4, win("Vorn Slot Symbol")),
        (3, 1, 0x409, 1, win("Vorn Slot")),
        (3, 1, 0x409, 2, win("Regular")),
        (3, 1, 0x409, 3, win("Vorn Slot uid")),
        (3, 1, 0x409, 4, win("Vorn Slot Regular")),
        (3, 1, 0x409, 6, win("VornSlot-Regular")),
        (3, 10, 0x409, 1, win("Vorn Slot Wide")),
        (3, 1, 0x407, 2, win("Standard")),
        (3, 10, 0x407, 2, win("Normal")),
    ]
    save(font(records), "names_sameslot.ttf")

    # Windows English records without a family and a full name, the Macintosh names with them.
    records = [
        (1, 0, 0, 1, b"Vorn Mac"),
        (1, 0, 0, 2, b"Bold"),
        (1, 0, 0, 4, b"Vorn Mac Bold"),
        (3, 1, 0x409, 2, win("Bold")),
        (3, 1, 0x409, 3, win("Vorn Mac uid")),
        (3, 1, 0x409, 6, win("VornMac-Bold")),
        (3, 1, 0x409, 13, win("Licensed under the Vorn licence.")),
        (3, 1, 0x409, 14, win("https://example.org/licence")),
    ]
    save(font(records), "names_nowinfamily.ttf")


if __name__ == "__main__":
    sys.exit(main())
