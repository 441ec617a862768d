"""Overlap of an imported glyph with its drawing, as an outside renderer (rsvg-convert) paints
them: both are rendered at the same size (about 200 pixels to the em), the drawing as it is and
the glyph's contours as one path filled by the nonzero rule, and compared by their ink: the
pixels inked in both over those inked in either. A pixel is inked at an alpha of 1/8 or more, so
slivers of edges a fraction of a pixel apart (the glyph's units are rounded) do not count while
every colour and every opacity from 1/8 up counts, as it does in a one-colour glyph.
"""
import re
import struct
import subprocess
import tempfile
import zlib
import os
import xml.etree.ElementTree as ET

PIXELS_PER_EM = 200
INKED = 32  # the least alpha of an inked pixel
UNITS = {"": 1, "px": 1, "in": 96, "cm": 96 / 2.54, "mm": 96 / 25.4, "pt": 96 / 72, "pc": 16}
NUMBER = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"


def drawing_size(svg):
    """The drawing's width and height as Import vectors frames it: its viewBox, else its size."""
    root = ET.parse(svg).getroot()
    box = root.attrib.get("viewBox")
    if box:
        v = [float(x) for x in re.findall(NUMBER, box)]
        return v[2], v[3]

    def length(text):
        m = re.fullmatch(r"\s*(" + NUMBER + r")\s*([a-z]*)\s*", text)
        return float(m.group(1)) * UNITS[m.group(2)]

    return length(root.attrib["width"]), length(root.attrib["height"])


def png_alpha(data):
    """The alpha of every pixel of an 8-bit RGBA or RGB PNG (as rsvg-convert writes), row by
    row; RGB (a picture without transparency) is opaque everywhere."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height, bpp = 8, b"", 0, 0, 4
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "not 8-bit RGB(A)"
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * bpp
    prev = bytearray(stride)
    alpha = []
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        alpha.extend(line[3::4] if bpp == 4 else b"\xff" * width)
        prev = line
    return width, height, alpha


def render(svg_file, width, height):
    # A switch's child naming languages is chosen by the renderer's language: English, as Import
    # vectors takes it, whatever the machine's locale.
    env = dict(os.environ, LANGUAGE="en")
    out = subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), svg_file],
                         check=True, capture_output=True, env=env).stdout
    w, h, alpha = png_alpha(out)
    assert (w, h) == (width, height), f"rsvg-convert gave {w}x{h}"
    return alpha


def glyph_svg(path_data, upem, descender, width_units):
    """The glyph's contours (path data in font units, y up) over the drawing's frame."""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {width_units} {upem}">'
            f'<path fill-rule="nonzero" transform="matrix(1 0 0 -1 0 {upem + descender})" '
            f'd="{path_data}"/></svg>')


def misplaced(want, got, width, height):
    """The pixels inked in one picture and not the other farther than a pixel from the edges of
    the drawing's ink: ink the glyph lacks or adds where the drawing is plainly in or out."""
    count = 0
    for i, (a, b) in enumerate(zip(want, got)):
        a, b = a >= INKED, b >= INKED
        if a == b:
            continue
        y, x = divmod(i, width)
        if all((want[v * width + u] >= INKED) == a
               for v in range(max(0, y - 1), min(height, y + 2))
               for u in range(max(0, x - 1), min(width, x + 2))):
            count += 1
    return count


def overlap(drawing, path_data, upem, descender):
    """The overlap (0..1) of the drawing file and the glyph's path data, the picture size, and
    the pixels misplaced (misplaced above)."""
    w, h = drawing_size(drawing)
    height = PIXELS_PER_EM
    width = max(1, round(PIXELS_PER_EM * w / h))
    want = render(drawing, width, height)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(glyph_svg(path_data, upem, descender, upem * w / h))
        name = f.name
    try:
        got = render(name, width, height)
    finally:
        os.unlink(name)
    both = either = 0
    for a, b in zip(want, got):
        a, b = a >= INKED, b >= INKED
        if a or b:
            either += 1
            if a and b:
                both += 1
    return (both / either if either else 1.0), (width, height), misplaced(want, got, width, height)
