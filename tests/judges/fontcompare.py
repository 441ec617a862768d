#!/usr/bin/python3
"""Compares a font the editor saved with the font it was opened from, with outside tools only.

fontcompare.py SOURCE FACE SAVED MODE TEXT

SOURCE is the original file (FACE is the 0-based face of a collection, ignored otherwise),
SAVED the file the editor wrote, MODE "same" (opened and saved) or "edited" (every glyph was
loaded into the editor and committed), TEXT a sample for hb-shape. Exits non-zero with a reason
at the first difference.

What must hold:
- fontTools reads SAVED; the glyph count and, glyph by glyph ID, the advance equal the source's;
- outlines are the same curves: "same" asks for the same points and on-curve flags; "edited"
  allows what committing an edited glyph does: a contour starting on another point of the same
  cycle, an explicit on-curve start (to within half a unit) on a contour of off-curve points
  only, and contours of fewer than two points (a lone point, or a point and its control point)
  dropped;
- composites keep their component glyph IDs and offsets;
- the tables the editor copies from the source are byte for byte the source's, and no table
  outside the editor's table set is carried;
- hb-shape gives the same glyphs, advances and offsets for TEXT, through HarfBuzz's own font
  functions and through FreeType's (with "same", also the same glyph extents from FreeType's
  reading of the outlines).
"""
import struct
import subprocess
import sys

from fontTools.ttLib import TTFont

COPIED = ["fpgm", "prep", "cvt ", "EBDT", "EBLC", "EBSC", "hdmx", "PCLT", "VDMX", "BASE",
          "GDEF", "GPOS", "GSUB", "JSTF", "VORG"]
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


def contours(glyph, glyf):
    if glyph.numberOfContours <= 0:
        return []
    coords, ends, flags = glyph.getCoordinates(glyf)
    out, start = [], 0
    for end in ends:
        out.append([(coords[i][0], coords[i][1], flags[i] & 1) for i in range(start, end + 1)])
        start = end + 1
    return out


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


def shape(path, face, text, funcs, extents):
    cmd = ["hb-shape", "--no-glyph-names", "--font-funcs=" + funcs, "--face-index=%d" % face]
    if extents:
        cmd.append("--show-extents")
    cmd += [path, text]
    return subprocess.run(cmd, check=True, capture_output=True, text=True).stdout


def main():
    source, face, saved, mode, text = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
    a = TTFont(source, fontNumber=face, lazy=False) if source.endswith(".ttc") else TTFont(source)
    invariants(saved)
    b = TTFont(saved)
    ga, gb = a.getGlyphOrder(), b.getGlyphOrder()
    if len(ga) != len(gb):
        fail("glyph count %d, source %d" % (len(gb), len(ga)))
    ha, hb = a["hmtx"].metrics, b["hmtx"].metrics
    for i, (x, y) in enumerate(zip(ga, gb)):
        if ha[x][0] != hb[y][0]:
            fail("glyph %d advance %d, source %d" % (i, hb[y][0], ha[x][0]))

    fa, fb = a["glyf"], b["glyf"]
    for i, (x, y) in enumerate(zip(ga, gb)):
        A, B = fa[x], fb[y]
        if A.isComposite() or B.isComposite():
            if not (A.isComposite() and B.isComposite()):
                fail("glyph %d composite in one font only" % i)
            ca = [(a.getGlyphID(c.glyphName), c.x, c.y) for c in A.components]
            cb = [(b.getGlyphID(c.glyphName), c.x, c.y) for c in B.components]
            if ca != cb:
                fail("glyph %d components %s, source %s" % (i, cb, ca))
            continue
        ca, cb = contours(A, fa), contours(B, fb)
        if mode == "same":
            if ca != cb:
                fail("glyph %d outline differs" % i)
        elif not edited_same(ca, cb):
            fail("glyph %d outline differs beyond re-encoding" % i)

    if "vmtx" in b:
        va, vb = a["vmtx"].metrics, b["vmtx"].metrics
        for i, (x, y) in enumerate(zip(ga, gb)):
            if va[x] != vb[y]:
                fail("glyph %d vertical metrics %s, source %s" % (i, vb[y], va[x]))

    if "kern" in a:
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
        if tag not in TABLESET:
            fail("table %r carried" % tag)
    for tag in COPIED:
        if tag in b.reader and b.reader[tag] != a.reader[tag]:
            fail("copied table %r differs" % tag)

    for funcs in ("ot", "ft"):
        extents = funcs == "ft" and mode == "same"
        sa, sb = shape(source, face, text, funcs, extents), shape(saved, 0, text, funcs, extents)
        if sa != sb:
            fail("hb-shape (%s) differs:\n%s\n%s" % (funcs, sa, sb))
    print("ok: %d glyphs, tables %s" % (len(gb), " ".join(sorted(b.reader.keys()))))


if __name__ == "__main__":
    main()
