#!/usr/bin/python3
"""Writes the seed corpus of fuzz_codec into fuzz/corpus/codec/.

Each input: a switch byte, the directory entry (numberOfContours, component count, instruction
length, point count; big-endian 16-bit each), then the store record (see fuzz/codecinput.h).
Besides hand-made records of every kind, a few glyphs of DejaVu Sans are taken as kind-1 and as
raw glyf (kind 0x80) records. Inputs the fuzzer once failed on are kept in the same folder
(the script leaves other files alone). Run with Debian's python3 (fontTools):
    /usr/bin/python3 fuzz/make-corpus.py
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "codec")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

FULL, EDIT, CFF, MONO = 0x01, 0x02, 0x04, 0x08


def entry(switches, contours, comps=0, L=0, points=0):
    return bytes([switches]) + struct.pack(">hHHH", contours, comps, L, points)


def kind1(contours, instructions=b""):
    out = b"\x01" + instructions
    for c in contours:
        out += struct.pack("<H", len(c)) + bytes(on for on, _, _ in c)
    for c in contours:
        for _, x, y in c:
            out += struct.pack("<ii", x, y)
    return out


def kind7(block, starts, counts, pts, ins, outs):
    out = b"\x07" + block
    out += b"".join(struct.pack("<H", v) for v in starts)
    out += b"".join(struct.pack("<H", v) for v in counts)
    for arr in (pts, ins, outs):
        out += b"".join(struct.pack("<ii", x, y) for x, y in arr)
    return out


def component(flags, glyph, dx, dy):
    return struct.pack(">HHhh2xhhhh", flags, glyph, dx, dy, 0x4000, 0, 0, 0x4000)


def simple(switches, contours, instructions=b""):
    n = sum(len(c) for c in contours)
    return entry(switches, len(contours), 0, len(instructions), n) + kind1(contours, instructions)


def hintblock():
    head = struct.pack("<8H", 1, 1, 1, 1, 1, 1, 0, 0)
    stems = struct.pack("<hhhh", 10, 20, 15, 30)
    mask = b"\xc0"
    record = struct.pack("<6H", 1, 2, 5, 1, 0, 0)
    return head + stems + mask + record


def seeds():
    tri = [[(1, 0, 0), (1, 100, 0), (1, 50, 80)]]
    yield "triangle", simple(EDIT, tri)
    yield "triangle-viewed", simple(0, tri)
    yield "rotation", simple(EDIT | FULL, [[(0, 0, 100), (1, 0, 0), (0, 100, 0), (0, 100, 100)]], b"\xb0\x01\x2c")
    yield "negative-midpoint", simple(0, [[(1, 10, 0), (0, 0, 0), (0, -5, -5)]])
    yield "all-off", simple(EDIT, [[(0, 0, 0), (0, 100, 0), (0, 100, 100), (0, 0, 100)]])
    yield "one-point", simple(EDIT, tri + [[(1, 500, 500)]], b"\x01\x02")
    yield "several-mono", simple(EDIT | MONO, tri + [[(1, 200, 0), (0, 250, -40), (1, 300, 0)], [(1, -7, -9), (1, -1, -2)]])
    yield "quadratic-in-cff", simple(EDIT | CFF, tri)
    yield "wide-positions", simple(EDIT, [[(1, 2**31 - 1, -2**31), (0, -2**31, 2**31 - 1), (0, 5, 5)]])

    comps = component(0x0022, 1, 0, 0) + component(0x0202, 1, 20, 300)
    yield "composite", entry(EDIT, -1, 2) + b"\x01" + comps
    many = b"".join(component(0x0020 if i < 20 else 0, 1, i, 0) for i in range(21))
    yield "composite-21", entry(EDIT, -1, 21) + b"\x01" + many
    yield "composite-instructions", entry(0, -1, 1, 2) + b"\x01\xb0\x00" + component(0x0102, 1, -10, 10)

    pts = [(0, 0), (100, 0), (100, 100), (0, 0), (0, 0), (0, 0)]
    ins = [(0, 0), (-30, 0), (0, 0), (0, 0), (0, 0), (0, 0)]
    outs = [(30, 0), (0, 40), (0, 0), (0, 0), (0, 0), (0, 0)]
    block = hintblock()
    yield "cubic-hints", entry(FULL | EDIT | CFF, 1, 0, len(block), 6) + kind7(block, [1], [4], pts, ins, outs)
    yield "cubic-plain", entry(EDIT, 1, 0, 0, 6) + kind7(b"", [1], [4], pts, ins, outs)
    yield "cubic-bad-hints", entry(FULL, 1, 0, 20, 6) + kind7(b"\x32" + bytes(19), [1], [4], pts, ins, outs)
    yield "cubic-empty", entry(EDIT | CFF, 0, 0, 0, 1) + b"\x07" + bytes(24)
    yield "cubic-two", entry(EDIT, 2, 0, 0, 7) + kind7(b"", [1, 3], [2, 3], [(i, i) for i in range(7)],
                                                       [(0, 0)] * 7, [(1, 1)] * 7)

    raw = b"\x80\xb0\x00" + struct.pack(">HH", 2, 3)
    raw += bytes([0x37, 0x3F, 1, 0x01, 5, 10, 20, 0xFF, 0xF6, 7, 1, 2, 0x00, 0x64, 0])
    yield "raw", entry(0, 2, 0, 2, 4) + raw
    yield "raw-edit", entry(EDIT, 2, 0, 2, 4) + raw
    yield "raw-short", entry(0, 1, 0, 0, 4) + b"\x80" + struct.pack(">H", 3) + b"\x01\x01"
    yield "empty-record", entry(0, 0)
    yield "empty-glyph", entry(EDIT, 0) + b"\x01"
    yield "count-past-end", entry(0, 1, 0, 0, 2) + b"\x01" + struct.pack("<H", 500) + b"\x01\x01"

    try:
        from fontTools.ttLib import TTFont
    except ImportError:
        sys.exit("fontTools is needed for the real-font seeds (use /usr/bin/python3)")
    font = TTFont(FONT)
    glyf = font["glyf"]
    for name in ("a", "g", "at", "ampersand", "uni0220", "aacute"):
        g = glyf[name]
        data = g.compile(glyf)
        n = struct.unpack(">h", data[:2])[0]
        if n > 0:
            ends = data[10:10 + 2 * n]
            L = struct.unpack(">H", data[10 + 2 * n:12 + 2 * n])[0]
            instructions = data[12 + 2 * n:12 + 2 * n + L]
            packed = data[12 + 2 * n + L:]
            points = struct.unpack(">H", ends[-2:])[0] + 1
            yield "dejavu-%s-raw" % name, entry(EDIT, n, 0, L, points) + b"\x80" + instructions + ends + packed
            coords, ends_list, flags = g.getCoordinates(glyf)
            contours, start = [], 0
            for end in ends_list:
                contours.append([(flags[i] & 1, coords[i][0], coords[i][1]) for i in range(start, end + 1)])
                start = end + 1
            yield "dejavu-%s" % name, simple(FULL, contours, instructions)
        else:
            comps = b"".join(component(c.flags & 0xFFFF, font.getGlyphID(c.glyphName), c.x, c.y)
                             for c in g.components)
            yield "dejavu-%s" % name, entry(EDIT, -1, len(g.components)) + b"\x01" + comps


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
