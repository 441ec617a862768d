#!/usr/bin/python3
"""Compares a font the editor saved with the font it was opened from, with outside tools only.

fontcompare.py SOURCE FACE SAVED MODE TEXT SANITIZED

SOURCE is the original file (FACE is the 0-based face of a collection, ignored otherwise),
SAVED the file the editor wrote, MODE "same" (opened and saved), "viewed" (every glyph was
selected in turn, as paging through the font does, before the save) or "edited" (every glyph
was loaded into the editor, marked modified and committed), TEXT a sample for hb-shape, SANITIZED what
ots-sanitize made of SAVED. MODE "converted": a CFF font saved with TrueType curves (every glyph
converted), judged by its metrics, character map, tables and layout, and by where each glyph
stands beside its origin. Exits non-zero with a reason at the first difference.

What must hold:
- fontTools reads SAVED; the glyph count and, glyph by glyph ID, the advance equal the source's
  ("same" and "viewed": the left side bearing and the glyph's bounding box too; a CFF glyph's
  bearing may instead be where its curves start, its origin being its charstring's);
- outlines are the same curves: "same" and "viewed" ask for the same points and on-curve flags;
  "edited" allows what committing an edited glyph does: a contour starting on another point of
  the same cycle, an explicit on-curve start (to within half a unit) on a contour of off-curve
  points only, and contours of fewer than two points (a lone point, or a point and its control
  point) dropped;
- CFF outlines draw the same path as fontTools' pen records it: a closing line back to the
  contour's start stands for the closePath it is, a curve whose control points lie on its ends
  for the line it draws, and such a segment that ends where it starts for nothing; a glyph drawn with fractional coordinates may lie half a unit off
  (the editor keeps whole units; a curve it keeps as a line then has control points within a
  unit of its ends); "edited" also allows contours that draw nothing to be dropped;
- FreeType reads a saved CFF font with the source's units per em and loads every glyph, and
  the Private DICT values the editor keeps are the source's;
- composites keep their component glyph IDs, transforms and the flags that place them (offsets
  as x and y, rounding, overlap, scaled or unscaled offsets), and their offsets place each
  component where the source's do beside the composite's origin (a glyph drawn from its origin
  line moves its composites' offsets with it);
- a TrueType glyph's outline and box stand beside its origin (its xMin less its left side
  bearing, or those of the component that lends it its metrics) where the source's do, and the
  saved glyph is drawn from its origin: that origin is x = 0, in every mode;
- the character map maps the same codes from 32 on to the same glyphs, and the sanitizer keeps
  the same cmap subtables of SAVED as of SOURCE (but for the Macintosh one the writer adds to a
  source that has none);
- the tables the editor copies from the source are byte for byte the source's, every table
  outside the editor's table set is carried byte for byte (the glyph count stays the source's in
  every mode) but the variation tables, and no other table is; every name record of the source
  (but those of the Unicode platform, and the unique ID, version and PostScript name, which a
  save may make) is written again as it was, and those of IDs 256 and above (which layout tables,
  STAT and other tables outside the set refer to) only while a table that may refer to them is
  carried;
- the variation sequences (cmap format 14) map the same sequences to the same glyphs;
- an OS/2 table of version 4 or later stays version 4 with the same fsSelection bits 7 to 9;
- hb-shape gives the same glyphs, advances and offsets for TEXT, through HarfBuzz's own font
  functions and through FreeType's (with "same" and "viewed", also the same glyph extents from
  FreeType's reading of the outlines, except for CFF outlines, which the editor keeps in whole
  units).
"""
import ctypes
import ctypes.util
import math
import os
import struct
import subprocess
import sys
import tempfile

from fontTools.pens.boundsPen import BoundsPen, ControlBoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.sfnt import SFNTWriter

COPIED = ["fpgm", "prep", "cvt ", "EBDT", "EBLC", "EBSC", "hdmx", "PCLT", "VDMX", "BASE",
          "GDEF", "GPOS", "GSUB", "JSTF", "VORG", "MATH", "COLR", "CPAL", "meta"]
# Tables a save carries whenever the source has them and its glyphs are all still there.
CARRIED = ["GDEF", "GPOS", "GSUB", "BASE", "JSTF", "VORG", "MATH", "COLR", "CPAL", "meta"]
NAMEUSERS = ["GSUB", "GPOS", "CPAL"]
# Tables outside the editor's set that no save carries: they describe outlines or metrics the
# editor rewrites.
REWRITTEN = ["CFF2", "HVAR", "MVAR", "VVAR", "avar", "bhed", "cvar", "fvar", "gvar"]
# Component flags that place a component: offsets as x and y, rounding to the grid, overlap,
# scaled and unscaled offsets.
PLACING = 0x0002 | 0x0004 | 0x0400 | 0x0800 | 0x1000
TABLESET = set(COPIED) | {"CFF ", "DSIG", "LTSH", "OS/2", "cmap", "gasp", "glyf", "head", "hhea",
                          "hmtx", "kern", "loca", "maxp", "name", "post", "vhea", "vmtx"}


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


def invariants(path):
    """The file-level rules every saved font keeps."""
    data = open(path, "rb").read()
    if len(data) % 4:
        fail("file length %d is not a multiple of 4" % len(data))
    total = sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF
    if total != 0xB1B0AFBA:
        fail("whole-file checksum %08X" % total)
    version, n, srange, selector, shift = struct.unpack(">IHHHH", data[:12])
    p = 1
    while p * 2 <= n:
        p *= 2
    if (srange, selector, shift) != (16 * p, p.bit_length() - 1, 16 * n - 16 * p):
        fail("searchRange fields %s for %d tables" % ((srange, selector, shift), n))
    tags, spans = [], []
    for i in range(n):
        tag, checksum, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tags.append(tag)
        if offset % 4:
            fail("table %r at offset %d" % (tag, offset))
        padded = (length + 3) & ~3
        if offset + padded > len(data):
            fail("table %r past the end of the file" % tag)
        if any(data[offset + length:offset + padded]):
            fail("table %r padded with non-zero bytes" % tag)
        body = data[offset:offset + padded]
        if tag == b"head":
            if length != 54:
                fail("head length %d" % length)
            body = body[:8] + b"\0\0\0\0" + body[12:]
        if sum(struct.unpack(">%dI" % (padded // 4), body)) & 0xFFFFFFFF != checksum:
            fail("table %r checksum" % tag)
        spans.append((offset, padded))
    if tags != sorted(tags) or len(set(tags)) != len(tags):
        fail("directory not in ascending tag order: %s" % tags)
    spans.sort()
    for (o1, l1), (o2, _) in zip(spans, spans[1:]):
        if o1 + l1 > o2:
            fail("tables overlap")


def outline(glyph, glyf):
    """The glyph's contours, composites expanded: lists of (x, y, on-curve)."""
    if glyph.numberOfContours == 0:
        return []
    coords, ends, flags = glyph.getCoordinates(glyf)
    out, start = [], 0
    for end in ends:
        out.append([(coords[i][0], coords[i][1], flags[i] & 1) for i in range(start, end + 1)])
        start = end + 1
    return out


def contours(glyph, glyf):
    """A simple glyph's contours (none for a composite)."""
    return [] if glyph.numberOfContours < 0 else outline(glyph, glyf)


def expanded(contour):
    """The contour with every implied on-curve point made explicit (as halves)."""
    pts = []
    n = len(contour)
    for i, (x, y, on) in enumerate(contour):
        px, py, pon = contour[i - 1]
        if not on and not pon:
            pts.append(((x + px) / 2.0, (y + py) / 2.0, 1))
        pts.append((float(x), float(y), on))
    return pts


def samecycle(a, b, tolerance):
    if len(a) != len(b):
        return False
    n = len(a)
    if n == 0:
        return True
    for shift in range(n):
        ok = True
        for i in range(n):
            p, q = a[i], b[(i + shift) % n]
            if p[2] != q[2] or abs(p[0] - q[0]) > tolerance or abs(p[1] - q[1]) > tolerance:
                ok = False
                break
        if ok:
            return True
    return False


def droppable(contour):
    """A contour that committing removes: under two points, or a single on-curve point with its
    control point (one node and its closing repeat in the editor)."""
    return len(contour) < 2 or (len(contour) == 2 and not all(p[2] for p in contour))


def contour_same(a, b):
    if samecycle(a, b, 0):
        return True
    ea, eb = expanded(a), expanded(b)
    # An all-off-curve contour gains an explicit start point at an implied one.
    if not any(p[2] for p in a) and len(eb) == len(ea) and samecycle(ea, eb, 0.5):
        return True
    return samecycle(ea, eb, 0)


def edited_same(src, out):
    """out is src, contour by contour, less contours that committing removes."""
    k = 0
    for a in src:
        if k < len(out) and contour_same(a, out[k]):
            k += 1
        elif not droppable(a):
            return False
    return k == len(out)


def cffpath(glyphset, name):
    """A glyph's contours as fontTools' pen draws them: per contour its start and its segments
    (("l", end) or ("c", c1, c2, end)), the closing line back to the start left out."""
    pen = RecordingPen()
    glyphset[name].draw(pen)
    contours = []
    for op, args in pen.value:
        if op == "moveTo":
            contours.append([args[0], []])
        elif op == "lineTo":
            contours[-1][1].append(("l", args[0]))
        elif op == "curveTo":
            contours[-1][1].append(("c",) + tuple(args))
        elif op == "closePath" and contours:
            start, segs = contours[-1]
            if segs and segs[-1][0] == "l" and segs[-1][1] == start:
                segs.pop()
    return contours


def fractional(contours):
    return any(v != int(v) for start, segs in contours for p in [start] + [q for s in segs for q in s[1:]]
               for v in p)


def near(p, q, tolerance):
    return abs(p[0] - q[0]) <= tolerance and abs(p[1] - q[1]) <= tolerance


def cffsame(a, b, tolerance, edited):
    """Source contours a and saved contours b draw the same path (to within tolerance)."""
    if edited:
        a = [c for c in a if c[1]]
    if len(a) != len(b):
        return False

    def flat(seg, start):
        # A curve whose control points lie on (a unit more: within rounding of) its ends.
        return seg[0] == "l" or (near(seg[1], start, 2 * tolerance) and near(seg[2], seg[3], 2 * tolerance))

    def drawn(segs, start):
        # Less the flat segments that end where they start (within rounding): they draw nothing.
        out, p = [], start
        for seg in segs:
            if not (near(seg[-1], p, tolerance) and flat(seg, p)):
                out.append(seg)
                p = seg[-1]
        return out

    def closing(segs, start):
        # The last segment is a line (or a flat curve) back onto the start: closing draws it.
        before = segs[-2][-1] if len(segs) > 1 else start
        return bool(segs) and flat(segs[-1], before) and near(segs[-1][-1], start, tolerance)

    for (sa, ga), (sb, gb) in zip(a, b):
        if not near(sa, sb, tolerance):
            return False
        if len(ga) != len(gb):
            ga, gb = drawn(ga, sa), drawn(gb, sb)
        # A closing line that rounds onto the start is left out of one side only.
        if len(gb) == len(ga) + 1 and closing(gb, sb):
            gb = gb[:-1]
        if len(ga) == len(gb) + 1 and closing(ga, sa):
            ga = ga[:-1]
        if len(ga) != len(gb):
            return False
        pa, pb = sa, sb
        for x, y in zip(ga, gb):
            if not near(x[-1], y[-1], tolerance):
                return False
            if x[0] == "c" and y[0] == "c":
                if not (near(x[1], y[1], tolerance) and near(x[2], y[2], tolerance)):
                    return False
            elif not (flat(x, pa) and flat(y, pb)):
                return False
            pa, pb = x[-1], y[-1]
    return True


def freetype(path):
    """FreeType's units per em of the font, after loading every glyph unscaled."""
    lib = ctypes.CDLL(ctypes.util.find_library("freetype") or "libfreetype.so.6")

    class Generic(ctypes.Structure):
        _fields_ = [("data", ctypes.c_void_p), ("finalizer", ctypes.c_void_p)]

    class BBox(ctypes.Structure):
        _fields_ = [(n, ctypes.c_long) for n in ("xMin", "yMin", "xMax", "yMax")]

    class Face(ctypes.Structure):  # the leading fields of FT_FaceRec
        _fields_ = [("num_faces", ctypes.c_long), ("face_index", ctypes.c_long), ("face_flags", ctypes.c_long),
                    ("style_flags", ctypes.c_long), ("num_glyphs", ctypes.c_long),
                    ("family_name", ctypes.c_char_p), ("style_name", ctypes.c_char_p),
                    ("num_fixed_sizes", ctypes.c_int), ("available_sizes", ctypes.c_void_p),
                    ("num_charmaps", ctypes.c_int), ("charmaps", ctypes.c_void_p), ("generic", Generic),
                    ("bbox", BBox), ("units_per_EM", ctypes.c_ushort)]

    library, face = ctypes.c_void_p(), ctypes.POINTER(Face)()
    if lib.FT_Init_FreeType(ctypes.byref(library)):
        fail("FreeType does not start")
    if lib.FT_New_Face(library, path.encode(), ctypes.c_long(0), ctypes.byref(face)):
        fail("FreeType does not open the saved font")
    load_no_scale = 1
    for gid in range(face.contents.num_glyphs):
        if lib.FT_Load_Glyph(face, ctypes.c_uint(gid), ctypes.c_int(load_no_scale)):
            fail("FreeType does not load glyph %d" % gid)
    upem = face.contents.units_per_EM
    lib.FT_Done_Face(face)
    lib.FT_Done_FreeType(library)
    return upem


def privatevalues(font):
    """The Private DICT values the editor keeps, as fontTools reads them."""
    private = font["CFF "].cff.topDictIndex[0].Private
    names = ["BlueValues", "OtherBlues", "FamilyBlues", "FamilyOtherBlues", "StdHW", "StdVW", "StemSnapH",
             "StemSnapV", "BlueScale", "BlueShift", "BlueFuzz", "ForceBold"]
    values = {n: getattr(private, n, None) for n in names}
    # Defaults written out or left out say the same.
    defaults = {"BlueScale": 0.039625, "BlueShift": 7, "BlueFuzz": 1, "ForceBold": 0, "StdHW": None,
                "StdVW": None, "BlueValues": [0, 0]}
    for n, v in defaults.items():
        if values[n] is None or values[n] == [] or values[n] is False:
            values[n] = v
    # A stem width of 0 is no stem width: the writer leaves it out.
    for n in ("StdHW", "StdVW"):
        if values[n] == 0:
            values[n] = None
    for n in ("BlueValues", "OtherBlues", "FamilyBlues", "FamilyOtherBlues", "StemSnapH", "StemSnapV"):
        values[n] = list(values[n] or [])
    return values


def comparecff(a, b, ga, gb, mode):
    sa, sb = a.getGlyphSet(), b.getGlyphSet()
    for i, (x, y) in enumerate(zip(ga, gb)):
        ca, cb = cffpath(sa, x), cffpath(sb, y)
        if not cffsame(ca, cb, 0.5 if fractional(ca) else 0, mode == "edited"):
            fail("glyph %d outline differs:\n%s\n%s" % (i, ca, cb))
    ua, ub = freetype(a.reader.file.name), freetype(b.reader.file.name)
    if ua != ub:
        fail("FreeType's units per em %d, source %d" % (ub, ua))
    va, vb = privatevalues(a), privatevalues(b)
    if va != vb:
        fail("Private DICT values differ:\n%s\n%s" % (va, vb))


def shape(path, face, text, funcs, extents):
    cmd = ["hb-shape", "--no-glyph-names", "--font-funcs=" + funcs, "--face-index=%d" % face]
    if extents:
        cmd.append("--show-extents")
    cmd += [path, text]
    return subprocess.run(cmd, check=True, capture_output=True, text=True).stdout


def component(font, c, oc):
    """A component with its offset as renderers place it beside the composite's origin oc: the
    component glyph drawn from its own origin og, turned by its transform (a scaled offset too)."""
    transform = tuple(tuple(row) for row in c.transform) if hasattr(c, "transform") else None
    # fontTools keeps a component placed by x and y with x and y, one matched by points without.
    xy = hasattr(c, "x")
    og = origin(font, c.glyphName) if xy and font["glyf"][c.glyphName].numberOfContours else 0
    x, y = (c.x, c.y) if xy else (c.firstPt, c.secondPt)
    if xy:
        (a, b), (cc, d) = transform or ((1, 0), (0, 1))
        if c.flags & 0x0800 and transform:
            x, y = a * (x + og) + cc * y, b * (x + og) + d * y
        else:
            x, y = x + a * og, y + b * og
        x -= oc
    return (font.getGlyphID(c.glyphName), x, y, c.flags & PLACING, transform)


def samecomponents(ca, cb):
    """Equal components; an offset turned by a transform may round a unit either way."""
    if len(ca) != len(cb):
        return False
    for p, q in zip(ca, cb):
        tolerance = 1 if p[4] else 0
        if p[0] != q[0] or p[3:] != q[3:] or abs(p[1] - q[1]) > tolerance or abs(p[2] - q[2]) > tolerance:
            return False
    return True


def moved(contours, dx):
    return [[(x - dx, y, on) for x, y, on in c] for c in contours]


def cmap_kinds(font):
    return sorted((t.platformID, t.platEncID, t.format) for t in font["cmap"].tables)


def sanitized_source_kinds(source, face, a):
    """The cmap subtables ots-sanitize keeps of the source face. A face of a collection is taken
    out as a font of its own first (the sanitizer refuses some collections whole)."""
    with tempfile.TemporaryDirectory() as work:
        path = source
        if source.endswith(".ttc"):
            path = os.path.join(work, "face.ttf")
            tags = sorted(a.reader.keys())
            with open(path, "wb") as f:
                w = SFNTWriter(f, len(tags), a.reader.sfntVersion)
                for tag in tags:
                    w[tag] = a.reader[tag]
                w.close()
        out = os.path.join(work, "out.ttf")
        subprocess.run(["ots-sanitize", path, out], check=True, capture_output=True)
        return cmap_kinds(TTFont(out))


def cmaps(a, b, kinds_source, sanitized):
    # Control codes mapped to the first glyphs only are not written again (as in a new font).
    printable = lambda font: {k: font.getGlyphID(v) for k, v in font.getBestCmap().items() if k >= 32}
    best_a, best_b = printable(a), printable(b)
    if best_a != best_b:
        lost = sorted(set(best_a.items()) ^ set(best_b.items()))
        fail("character maps differ (%d entries, first %s)" % (len(lost), lost[:3]))
    kinds = cmap_kinds(TTFont(sanitized))
    # The writer always adds a Macintosh subtable; a source without one gains it.
    if not any(k[0] == 1 for k in kinds_source):
        kinds = [k for k in kinds if k[0] != 1]
    if kinds != kinds_source:
        fail("the sanitizer keeps cmap subtables %s of the saved font, %s of the source" % (kinds, kinds_source))
    # Variation sequences to the same glyphs.
    def sequences(font):
        out = set()
        for t in font["cmap"].tables:
            if t.format == 14:
                for selector, pairs in t.uvsDict.items():
                    out |= {(selector, code, None if g is None else font.getGlyphID(g)) for code, g in pairs}
        return out
    if sequences(a) != sequences(b):
        fail("variation sequences differ: %d written, source %d" % (len(sequences(b)), len(sequences(a))))


def names(a, b):
    def records(font, ids):
        return {(n.platformID, n.platEncID, n.langID, n.nameID, n.string) for n in font["name"].names
                if n.platformID != 0 and ids(n.nameID)}
    # The names a plain save does not make again (unique ID, version and PostScript name may be
    # made) come back as they were, in whatever language or of whatever ID they are.
    kept = lambda i: i in (1, 2, 4) or 7 <= i < 256
    lost = records(a, kept) - records(b, kept)
    if lost:
        fail("%d name records lost, first %s" % (len(lost), sorted(lost)[:3]))
    if not any(tag in b.reader for tag in NAMEUSERS) and all(tag in TABLESET for tag in b.reader.keys()):
        return
    high = lambda i: i >= 256
    if records(a, high) != records(b, high):
        fail("name records of IDs 256 and above: %d written, source %d" % (len(records(b, high)),
                                                                         len(records(a, high))))


def os2(a, b):
    if "OS/2" not in a or a["OS/2"].version < 4:
        return
    va, vb = a["OS/2"], b["OS/2"]
    if vb.version != 4 or (va.fsSelection ^ vb.fsSelection) & 0x0380:
        fail("OS/2 version %d fsSelection %04X, source version %d fsSelection %04X" %
             (vb.version, vb.fsSelection, va.version, va.fsSelection))


def cffxmin(font, name):
    """Where a CFF glyph's outline starts as renderers report it (FreeType and HarfBuzz take the
    box of its points and handle ends): its left side bearing, where its origin is its
    charstring's, so a source whose bearing is measured otherwise is saved with this one (None
    for an empty glyph)."""
    gs = font.getGlyphSet()
    pen = ControlBoundsPen(gs)
    gs[name].draw(pen)
    return None if pen.bounds is None else math.floor(pen.bounds[0] + 1e-6)


def origin(font, name):
    """Where renderers put a TrueType glyph's origin: its xMin less its left side bearing, or, for
    a composite with a component that lends it its metrics (the last one), that component's."""
    glyf, hmtx = font["glyf"], font["hmtx"].metrics
    g = glyf[name]
    if g.isComposite():
        for c in g.components:
            if c.flags & 0x0200 and glyf[c.glyphName].numberOfContours:
                g, name = glyf[c.glyphName], c.glyphName
    return g.xMin - hmtx[name][1]


def compareconverted(a, b, ga, gb):
    """A CFF font saved with TrueType curves: each glyph keeps its place beside its origin (a CFF
    glyph's origin is where its curves' box stands its left side bearing left of it; the
    quadratic curves may reach a unit past the cubic ones)."""
    sa, fb, ha, hb = a.getGlyphSet(), b["glyf"], a["hmtx"].metrics, b["hmtx"].metrics
    for i, (x, y) in enumerate(zip(ga, gb)):
        pen = BoundsPen(sa)
        sa[x].draw(pen)
        B = fb[y]
        if pen.bounds is None or not B.numberOfContours:
            continue
        want = pen.bounds[0] - ha[x][1]
        if abs(want) > 1:
            continue  # the source's own bearing does not match its curves
        if abs(B.xMin - hb[y][1] - want) > 2:
            fail("glyph %d has its origin at x = %d, source %.1f" % (i, B.xMin - hb[y][1], want))


def compareglyf(a, b, ga, gb, unchanged):
    fa, fb = a["glyf"], b["glyf"]
    for i, (x, y) in enumerate(zip(ga, gb)):
        A, B = fa[x], fb[y]
        # Outlines compare beside their origins; the saved glyph is drawn from its origin line.
        oa = origin(a, x) if A.numberOfContours else 0
        ob = origin(b, y) if B.numberOfContours else 0
        if ob != 0:
            fail("glyph %d has its origin at x = %d, not 0" % (i, ob))
        if unchanged:
            def box(g, o):
                return (getattr(g, "xMin", 0) - o, getattr(g, "yMin", 0), getattr(g, "xMax", 0) - o,
                        getattr(g, "yMax", 0))
            if box(A, oa) != box(B, ob):
                fail("glyph %d bounding box %s, source %s (beside its origin)" % (i, box(B, ob), box(A, oa)))
        if A.isComposite() or B.isComposite():
            if not (A.isComposite() and B.isComposite()):
                fail("glyph %d composite in one font only" % i)
            ca = [component(a, c, oa) for c in A.components]
            cb = [component(b, c, ob) for c in B.components]
            if not samecomponents(ca, cb):
                fail("glyph %d components %s, source %s" % (i, cb, ca))
            continue
        ca, cb = moved(contours(A, fa), oa), moved(contours(B, fb), ob)
        if unchanged:
            if ca != cb:
                fail("glyph %d outline differs" % i)
        elif not edited_same(ca, cb):
            fail("glyph %d outline differs beyond re-encoding" % i)


def main():
    source, face, saved, mode, text = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
    sanitized_saved = sys.argv[6]
    unchanged = mode in ("same", "viewed")
    a = TTFont(source, fontNumber=face, lazy=False) if source.endswith(".ttc") else TTFont(source)
    invariants(saved)
    b = TTFont(saved)
    ga, gb = a.getGlyphOrder(), b.getGlyphOrder()
    if len(ga) != len(gb):
        fail("glyph count %d, source %d" % (len(gb), len(ga)))
    ha, hb = a["hmtx"].metrics, b["hmtx"].metrics
    cff = "CFF " in a
    for i, (x, y) in enumerate(zip(ga, gb)):
        if ha[x][0] != hb[y][0]:
            fail("glyph %d advance %d, source %d" % (i, hb[y][0], ha[x][0]))
        if unchanged and ha[x][1] != hb[y][1] and not (cff and hb[y][1] == cffxmin(b, y)):
            fail("glyph %d left side bearing %d, source %d" % (i, hb[y][1], ha[x][1]))

    if mode == "converted":
        compareconverted(a, b, ga, gb)
    elif cff:
        comparecff(a, b, ga, gb, mode)
    else:
        compareglyf(a, b, ga, gb, unchanged)

    if "vmtx" in b:
        va, vb = a["vmtx"].metrics, b["vmtx"].metrics
        for i, (x, y) in enumerate(zip(ga, gb)):
            if va[x] != vb[y]:
                fail("glyph %d vertical metrics %s, source %s" % (i, vb[y], va[x]))

    # A kern table holding more than plain pairs is carried as it is while its pairs are.
    if "kern" in a and not ("kern" in b.reader and b.reader["kern"] == a.reader["kern"]):
        if "kern" not in b:
            fail("kern table lost")
        pairs = {}
        for t in a["kern"].kernTables:
            if getattr(t, "format", 0) == 0 and (t.coverage & 7) == 1:
                for (l, r), v in t.kernTable.items():
                    pairs.setdefault((a.getGlyphID(l), a.getGlyphID(r)), v)
        written = {}
        for t in b["kern"].kernTables:
            if len(t.kernTable) > 10920:
                fail("kern subtable of %d pairs" % len(t.kernTable))
            for (l, r), v in t.kernTable.items():
                key = (b.getGlyphID(l), b.getGlyphID(r))
                if key in written:
                    fail("kern pair %s in two subtables" % (key,))
                written[key] = v
        if written != pairs:
            fail("kern pairs differ: %d written, source %d" % (len(written), len(pairs)))

    for tag in b.reader.keys():
        if tag not in TABLESET and (tag not in a.reader or tag in REWRITTEN):
            fail("table %r carried" % tag)
    for tag in a.reader.keys():
        if tag not in TABLESET and tag not in REWRITTEN:
            if tag not in b.reader:
                fail("table %r of the source left out" % tag)
            if b.reader[tag] != a.reader[tag]:
                fail("table %r is not the source's byte for byte" % tag)
    for tag in COPIED:
        if tag in b.reader and b.reader[tag] != a.reader[tag]:
            fail("copied table %r differs" % tag)
    for tag in CARRIED:
        if tag in a.reader and tag not in b.reader:
            fail("table %r dropped" % tag)
    names(a, b)
    os2(a, b)
    cmaps(a, b, sanitized_source_kinds(source, face, a), sanitized_saved)

    for funcs in ("ot", "ft"):
        # Extents of glyphs drawn in fractional units are whole units in a saved CFF font.
        extents = funcs == "ft" and unchanged and not cff
        sa, sb = shape(source, face, text, funcs, extents), shape(saved, 0, text, funcs, extents)
        if sa != sb:
            fail("hb-shape (%s) differs:\n%s\n%s" % (funcs, sa, sb))
    print("ok: %d glyphs, tables %s" % (len(gb), " ".join(sorted(b.reader.keys()))))


if __name__ == "__main__":
    main()
