#!/usr/bin/env python3
"""Reads the screen file an Xvfb started with -fbdir keeps (XWD, 24 or 32 bits per pixel,
ZPixmap): the window tests' outside view of what is on the screen.

  xwdtool.py png SCREEN OUT.png [X Y W H]   the screen, or a rectangle of it, as a PNG
  xwdtool.py line SCREEN X0 Y0 X1 Y1        the colours (RRGGBB, one a line) of the pixels
                                            from (X0, Y0) to (X1, Y1), a row or a column
"""
import struct
import sys
import zlib


class Screen:
    def __init__(self, path):
        data = open(path, "rb").read()
        fields = struct.unpack(">25I", data[:100])
        header_size, _version, pixmap_format, depth, self.width, self.height = fields[:6]
        self.byte_order, bits_per_pixel, self.bytes_per_line = fields[7], fields[11], fields[12]
        ncolors = fields[19]
        if pixmap_format != 2 or bits_per_pixel not in (24, 32) or depth < 24:
            sys.exit("unsupported XWD layout")
        self.data = data
        self.start = header_size + ncolors * 12
        self.step = bits_per_pixel // 8

    def pixel(self, x, y):
        """(r, g, b) of a pixel; black outside the screen."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            return (0, 0, 0)
        o = self.start + y * self.bytes_per_line + x * self.step
        px = self.data[o:o + self.step]
        if self.byte_order == 0:  # LSBFirst: B, G, R
            return (px[2], px[1], px[0])
        return tuple(px[self.step - 3:self.step])


def png(screen, out, x, y, w, h):
    rows = []
    for yy in range(y, y + h):
        row = bytearray(b"\x00")
        for xx in range(x, x + w):
            row += bytes(screen.pixel(xx, yy))
        rows.append(bytes(row))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(b"".join(rows), 6))
    data += chunk(b"IEND", b"")
    open(out, "wb").write(data)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    command, screen = sys.argv[1], Screen(sys.argv[2])
    numbers = [int(v) for v in sys.argv[4 if command == "png" else 3:]]
    if command == "png":
        x, y, w, h = numbers if numbers else (0, 0, screen.width, screen.height)
        png(screen, sys.argv[3], x, y, w, h)
    elif command == "line" and len(numbers) == 4:
        x0, y0, x1, y1 = numbers
        if x0 != x1 and y0 != y1:
            sys.exit("a row or a column only")
        for i in range(max(abs(x1 - x0), abs(y1 - y0)) + 1):
            xx = x0 + (i if x1 > x0 else -i if x1 < x0 else 0)
            yy = y0 + (i if y1 > y0 else -i if y1 < y0 else 0)
            print("%02X%02X%02X" % screen.pixel(xx, yy))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
