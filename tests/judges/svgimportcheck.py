#!/usr/bin/python3
"""Judges drawings imported into glyphs (roundtrip --import FILE.svg GLYPHID).

    svgimportcheck.py SOURCE SAVED TOLERANCE DRAWING=GLYPHID...

For each drawing the expected contours are worked out here, independently of the editor: the
drawing's elements walked with their groups' transforms (fontTools' Transform), every path's
data read by fontTools' SVG path parser (arcs included), the shapes written as path data, all
scaled so the drawing's height (viewBox, else height) spans the em and placed with its
bottom-left corner on the descender (hhea) at x = 0. The saved glyph must keep the source
glyph's contours where they were and add one contour per expected contour, in order, each within
TOLERANCE font units of it both ways (both outlines flattened; an open contour counts closed,
as the font closes it).
"""
import math
import re
import sys
import xml.etree.ElementTree as ET

from fontTools.misc.transform import Identity, Transform
from fontTools.pens.basePen import BasePen
from fontTools.pens.recordingPen import RecordingPen, replayRecording
from fontTools.pens.transformPen import TransformPen
from fontTools.svgLib.path import parse_path
from fontTools.ttLib import TTFont

UNITS = {"": 1, "px": 1, "in": 96, "cm": 96 / 2.54, "mm": 96 / 25.4, "pt": 96 / 72, "pc": 16}


def local(tag):
    return tag.rsplit("}", 1)[-1]


def numbers(text):
    return [float(v) for v in re.findall(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", text)]


def length(text):
    m = re.fullmatch(r"\s*([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)\s*([a-z]*)\s*", text)
    return float(m.group(1)) * UNITS[m.group(2)]


def transform_of(text):
    t = Identity
    for name, args in re.findall(r"(matrix|translate|scale|rotate|skewX|skewY)\s*\(([^)]*)\)", text or ""):
        v = numbers(args)
        if name == "matrix":
            m = Transform(*v)
        elif name == "translate":
            m = Identity.translate(v[0], v[1] if len(v) > 1 else 0)
        elif name == "scale":
            m = Identity.scale(v[0], v[1] if len(v) > 1 else v[0])
        elif name == "rotate":
            c = v[1:3] if len(v) == 3 else [0, 0]
            m = Identity.translate(*c).rotate(math.radians(v[0])).translate(-c[0], -c[1])
        elif name == "skewX":
            m = Identity.skew(math.radians(v[0]), 0)
        else:
            m = Identity.skew(0, math.radians(v[0]))
        t = t.transform(m)
    return t


def shape_data(el):
    """The element's outline as path data, or None."""
    tag, a = local(el.tag), el.attrib
    f = lambda k: length(a.get(k, "0"))
    if tag == "path":
        return a.get("d")
    if tag == "rect":
        x, y, w, h = f("x"), f("y"), f("width"), f("height")
        rx = f("rx") if "rx" in a else None
        ry = f("ry") if "ry" in a else None
        rx = ry if rx is None else rx
        ry = rx if ry is None else ry
        rx, ry = min(rx or 0, w / 2), min(ry or 0, h / 2)
        if not rx or not ry:
            return f"M{x} {y} H{x + w} V{y + h} H{x} Z"
        arc = f"A{rx} {ry} 0 0 1"
        return (f"M{x + rx} {y} H{x + w - rx} {arc} {x + w} {y + ry} V{y + h - ry} "
                f"{arc} {x + w - rx} {y + h} H{x + rx} {arc} {x} {y + h - ry} V{y + ry} "
                f"{arc} {x + rx} {y} Z")
    if tag in ("circle", "ellipse"):
        cx, cy = f("cx"), f("cy")
        rx, ry = (f("r"), f("r")) if tag == "circle" else (f("rx"), f("ry"))
        return f"M{cx + rx} {cy} A{rx} {ry} 0 1 1 {cx - rx} {cy} A{rx} {ry} 0 1 1 {cx + rx} {cy} Z"
    if tag == "line":
        return f"M{f('x1')} {f('y1')} L{f('x2')} {f('y2')}"
    if tag in ("polyline", "polygon"):
        v = numbers(a.get("points", ""))
        d = "M" + " ".join(f"{v[i]} {v[i + 1]}" for i in range(0, len(v) - 1, 2))
        return d + (" Z" if tag == "polygon" else "")
    return None


class Flattener(BasePen):
    """Contours as polylines; every contour ends back at its start."""

    def __init__(self):
        super().__init__(None)
        self.contours = []

    def _moveTo(self, p):
        self.contours.append([p])

    def _lineTo(self, p):
        self.contours[-1].append(p)

    def _curveToOne(self, p1, p2, p3):
        p0 = self.contours[-1][-1]
        for k in range(1, 17):
            t = k / 16
            u = 1 - t
            self.contours[-1].append(tuple(u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * d
                                           for a, b, c, d in zip(p0, p1, p2, p3)))

    def _qCurveToOne(self, p1, p2):
        p0 = self.contours[-1][-1]
        for k in range(1, 17):
            t = k / 16
            u = 1 - t
            self.contours[-1].append(tuple(u * u * a + 2 * u * t * b + t * t * c for a, b, c in zip(p0, p1, p2)))

    def _closePath(self):
        self.contours[-1].append(self.contours[-1][0])

    _endPath = _closePath


def expected(svg, upem, descender):
    root = ET.parse(svg).getroot()
    if "viewBox" in root.attrib:
        vx, vy, vw, vh = numbers(root.attrib["viewBox"])
    else:
        vx, vy, vh = 0, 0, length(root.attrib["height"])
    s = upem / vh
    place = Identity.translate(0, descender).scale(s, -s).translate(-vx, -(vy + vh))
    pen = Flattener()

    def walk(el, ctm):
        ctm = ctm.transform(transform_of(el.attrib.get("transform")))
        tag = local(el.tag)
        if tag in ("svg", "g", "a"):
            for child in el:
                walk(child, ctm)
            return
        d = shape_data(el)
        if d:
            parse_path(d, TransformPen(pen, place.transform(ctm)))

    walk(root, Identity)
    return pen.contours


def sqdist_to_segment(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    l2 = dx * dx + dy * dy
    t = 0 if l2 == 0 else max(0, min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2))
    x, y = a[0] + t * dx - p[0], a[1] + t * dy - p[1]
    return x * x + y * y


def farthest(a, b):
    """The largest distance from a point of polyline a to polyline b."""
    worst = 0
    for p in a:
        worst = max(worst, min(sqdist_to_segment(p, b[i], b[i + 1]) for i in range(len(b) - 1)))
    return math.sqrt(worst)


def main():
    source, saved, tolerance = sys.argv[1], sys.argv[2], float(sys.argv[3])
    src, out = TTFont(source), TTFont(saved)
    upem = out["head"].unitsPerEm
    descender = -abs(src["hhea"].descent)
    order = src.getGlyphOrder()
    failures = 0
    for job in sys.argv[4:]:
        svg, gid = job.rsplit("=", 1)
        name = order[int(gid)]
        before, after = RecordingPen(), RecordingPen()
        src.getGlyphSet()[name].draw(before)
        out.getGlyphSet()[out.getGlyphOrder()[int(gid)]].draw(after)
        kept = sum(1 for op, _ in before.value if op == "moveTo")
        moves = [i for i, (op, _) in enumerate(after.value) if op == "moveTo"]
        cut = moves[kept] if kept < len(moves) else len(after.value)
        # The glyph's own contours stay where they were (a closing line may be written out).
        own, now = Flattener(), Flattener()
        replayRecording(before.value, own)
        replayRecording(after.value[:cut], now)
        if len(own.contours) != len(now.contours) or any(
                max(farthest(a, b), farthest(b, a)) > 0 for a, b in zip(own.contours, now.contours)):
            print(f"FAIL: {svg}: glyph {gid} lost or changed its own contours")
            failures += 1
        got = Flattener()
        replayRecording(after.value[cut:], got)
        want = expected(svg, upem, descender)
        if len(got.contours) != len(want):
            print(f"FAIL: {svg}: {len(got.contours)} contours imported, {len(want)} expected")
            failures += 1
            continue
        worst = 0
        for k, (g, w) in enumerate(zip(got.contours, want)):
            d = max(farthest(g, w), farthest(w, g))
            worst = max(worst, d)
            if d > tolerance:
                print(f"FAIL: {svg}: contour {k + 1} lies {d:.2f} units from the drawing")
                failures += 1
        print(f"{svg}: {len(want)} contours into glyph {gid}, farthest {worst:.2f} units")
    if failures:
        sys.exit(1)


if __name__ == "__main__":
    main()
