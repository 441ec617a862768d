#!/usr/bin/python3
"""What the window tests feed the program: a hand's mouse strokes and a picture to load.

  inputs.py stroke MODE SEED circle CX CY R
  inputs.py stroke MODE SEED X Y X Y X Y ...
      The mouse positions of a closed stroke along a circle or a closed polygon, as whole
      pixels, a move every one to three pixels (a fixed sequence for each SEED), printed as one
      line of "x y" pairs. MODE says how the hand strays: "sometimes" now and then a pixel off
      the path, "pixel" every position a whole pixel within one pixel of the path, "more" every
      position moved by -1, 0 or +1 pixel in x and in y.
  inputs.py ring FILE...
      A 200 x 200 PNG picture of a black ring on white, written to each FILE.
"""

import math
import random
import struct
import sys
import zlib


def stroke(mode, seed, shape):
    random.seed(seed)
    if shape[0] == "circle":
        cx, cy, r = map(float, shape[1:])
        path = [(cx + r * math.cos(k * math.pi / 500), cy - r * math.sin(k * math.pi / 500))
                for k in range(1001)]
    else:
        v = list(map(float, shape))
        path = [(v[i], v[i + 1]) for i in range(0, len(v), 2)]
        path.append(path[0])
    out, along = [], 0.0
    for (ax, ay), (bx, by) in zip(path, path[1:]):
        l = math.hypot(bx - ax, by - ay)
        while along < l:
            x, y = ax + (bx - ax) * along / l, ay + (by - ay) * along / l
            q = (round(x), round(y))
            if mode == "more":
                q = (q[0] + random.choice((-1, 0, 1)), q[1] + random.choice((-1, 0, 1)))
            elif mode == "pixel":
                while True:
                    r = (q[0] + random.choice((-1, 0, 1)), q[1] + random.choice((-1, 0, 1)))
                    if math.hypot(r[0] - x, r[1] - y) <= 1:
                        q = r
                        break
            elif random.random() < 0.3:
                r = (q[0] + random.choice((-1, 0, 1)), q[1] + random.choice((-1, 0, 1)))
                if math.hypot(r[0] - x, r[1] - y) <= 1:
                    q = r
            if not out or q != out[-1]:
                out.append(q)
            along += random.uniform(1, 3)
        along -= l
    out.append(out[0])
    return " ".join("%d %d" % p for p in out)


def ring():
    w = h = 200
    rows = b""
    for y in range(h):
        row = bytearray(b"\0")
        for x in range(w):
            d = (x - 100) ** 2 + (y - 100) ** 2
            row += b"\0\0\0" if 50 * 50 <= d < 80 * 80 else b"\xff\xff\xff"
        rows += bytes(row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    return png + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def main(args):
    if len(args) >= 4 and args[0] == "stroke":
        print(stroke(args[1], int(args[2]), args[3:]))
        return 0
    if len(args) >= 2 and args[0] == "ring":
        png = ring()
        for name in args[1:]:
            with open(name, "wb") as f:
                f.write(png)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
