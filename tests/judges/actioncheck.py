#!/usr/bin/python3
"""Judges a font saved after an action script ran on every glyph (roundtrip --action).

actioncheck.py [--appended] [--fixedpitch] SAVED SOURCE OPERATION...

Every glyph of SAVED must be its glyph of SOURCE with the operations applied once, in order,
composites included (drawn with their components expanded, in both fonts). An operation is one
argument, the command's words:
    "move DX DY", "stretch SX SY" (per cent), "rotate A", "skewx A", "skewy A" (degrees, about
    (0, 0), as the script's commands turn and slant), "lsb V", "rsb V", "aw V" (the side
    bearings and advance the script sets), "sides V" (V units more on either side).
The expected outline is computed with fontTools' transforms from the source's points, rounded
to whole units after each transform; the saved one must have the same contours point for point
(implied on-curve points made explicit, a contour may start on another point of its cycle,
contours of under two points may go) to within TOLERANCE units per transform (half a unit
without one: an explicit start on a contour of off-curve points), or, where the conversion back
to quadratic curves split a curve, draw the same path to within as much. Advances and
left side bearings must be those the operations give (a glyph without contours counts as a box
at (0, 0)); transforms keep both lines where they were. Drawings are compared from their origin
lines, and every saved glyph has its origin at x = 0.
With --appended, SAVED may hold glyphs after those of SOURCE (made after the script ran), which
are not judged. With --fixedpitch, SOURCE is a fixed-pitch font: the script's lines lie the
font's common advance (its most frequent one) apart, SET LSB and SET RSB move both together,
SET AW does nothing, and every glyph keeps its advance but the null glyph (glyph 1), whose
advance is its lines' distance. Exits non-zero with a reason at the first difference.
"""
import math
import sys

from fontTools.misc.transform import Transform
from fontTools.ttLib import TTFont

from fontcompare import expanded as explicit, fail, outline, samecycle

# Units a transform may put a point off: rounding to whole units, of the points and of the
# cubic handles, from which the conversion back to TrueType curves derives control points
# (half as long again).
TOLERANCE = 3


def drawing(font, name):
    """The glyph's contours, composites expanded: lists of (x, y, on-curve)."""
    return outline(font["glyf"][name], font["glyf"])


def matrix(op, args):
    """The operation's matrix as the script's command builds it: x' = m0 x + m1 y,
    y' = m2 x + m3 y; the angles turn by 360 - a degrees."""
    if op == "stretch":
        return args[0] / 100.0, 0.0, 0.0, args[1] / 100.0
    t = math.radians(360 - args[0])
    if op == "rotate":
        return math.cos(t), -math.sin(t), math.sin(t), math.cos(t)
    if op == "skewx":
        return 1.0, -math.tan(t), 0.0, 1.0
    return 1.0, 0.0, math.tan(t), 1.0


def transformed(contours, op, args):
    if op == "move":
        t = Transform().translate(args[0], args[1])
    else:
        m0, m1, m2, m3 = matrix(op, args)
        t = Transform(m0, m2, m1, m3, 0, 0)
    out = []
    for contour in contours:
        out.append([tuple(round(v) for v in t.transformPoint((x, y))) + (on,) for x, y, on in contour])
    return out


def fromorigin(contours, x0):
    return [[(x - x0, y, on) for x, y, on in c] for c in contours]


def box(contours):
    pts = [p for c in contours for p in c]
    if not pts:
        return 0, 0
    return min(p[0] for p in pts), max(p[0] for p in pts)


def flattened(contour, steps=8):
    """Points along the contour's curves, as drawn."""
    pts = explicit(contour)
    if not pts:
        return []
    k = next((i for i, p in enumerate(pts) if p[2]), 0)
    pts = pts[k:] + pts[:k] + [pts[k]]
    out, i = [], 0
    while i + 1 < len(pts):
        a = pts[i]
        if pts[i + 1][2] or i + 2 >= len(pts):
            out.append(a[:2])
            i += 1
            continue
        c, b = pts[i + 1], pts[i + 2]
        for n in range(steps):
            t = n / steps
            out.append(((1 - t) ** 2 * a[0] + 2 * t * (1 - t) * c[0] + t * t * b[0],
                        (1 - t) ** 2 * a[1] + 2 * t * (1 - t) * c[1] + t * t * b[1]))
        i += 2
    return out + [pts[-1][:2]]


def reaches(a, b, tolerance, cell=64):
    """Every point of polyline a lies within tolerance of polyline b (whose segments are filed
    by the grid cells their boxes, grown by the tolerance, cover)."""
    grid = {}
    for (x1, y1), (x2, y2) in list(zip(b, b[1:])) or [(b[0], b[0])]:
        for cx in range(math.floor((min(x1, x2) - tolerance) / cell), math.floor((max(x1, x2) + tolerance) / cell) + 1):
            for cy in range(math.floor((min(y1, y2) - tolerance) / cell), math.floor((max(y1, y2) + tolerance) / cell) + 1):
                grid.setdefault((cx, cy), []).append((x1, y1, x2 - x1, y2 - y1))
    for px, py in a:
        near = False
        for x1, y1, dx, dy in grid.get((math.floor(px / cell), math.floor(py / cell)), ()):
            d2 = dx * dx + dy * dy
            t = 0 if d2 == 0 else max(0.0, min(1.0, ((px - x1) * dx + (py - y1) * dy) / d2))
            if math.hypot(px - x1 - t * dx, py - y1 - t * dy) <= tolerance:
                near = True
                break
        if not near:
            return False
    return True


def samecurves(a, b, tolerance):
    """Contours a and b draw the same curves: point for point, or, where the conversion to
    quadratic curves split a curve in two, along their whole length."""
    ea, eb = explicit(a), explicit(b)
    if samecycle(ea, eb, tolerance):
        return True
    fa, fb = flattened(a), flattened(b)
    return bool(fa) and bool(fb) and reaches(fa, fb, tolerance) and reaches(fb, fa, tolerance)


def samecontours(want, got, tolerance):
    """got is want, contour by contour, less contours of under two points."""
    k = 0
    for a in want:
        if k < len(got) and samecurves(a, got[k], tolerance):
            k += 1
        elif len(explicit(a)) >= 2:
            return False
    return k == len(got)


def origin(font, name):
    """Where renderers put a TrueType glyph's origin: its xMin less its left side bearing, or, for
    a composite with a component that lends it its metrics, that component's. A glyph without
    contours has its box at (0, 0)."""
    glyf, hmtx = font["glyf"], font["hmtx"].metrics
    g = glyf[name]
    if g.isComposite():
        for c in g.components:
            if c.flags & 0x0200 and glyf[c.glyphName].numberOfContours:
                g, name = glyf[c.glyphName], c.glyphName
    return (getattr(g, "xMin", 0) if g.numberOfContours else 0) - hmtx[name][1]


def main():
    args = sys.argv[1:]
    appended = args[:1] == ["--appended"]
    args = args[appended:]
    fixedpitch = args[:1] == ["--fixedpitch"]
    args = args[fixedpitch:]
    saved, source = TTFont(args[0]), TTFont(args[1])
    ops = [(w[0], [int(v) for v in w[1:]]) for w in (a.split() for a in args[2:])]
    transforms = sum(op not in ("lsb", "rsb", "aw", "sides") for op, _ in ops)
    names, got = source.getGlyphOrder(), saved.getGlyphOrder()
    if len(names) != len(got) and not (appended and len(got) > len(names)):
        fail(f"{len(got)} glyphs, source {len(names)}")
    hs, hg = source["hmtx"].metrics, saved["hmtx"].metrics
    advances = [hs[n][0] for n in names]
    common = max(set(advances), key=advances.count)
    if fixedpitch and not source["post"].isFixedPitch:
        fail("the source is not a fixed-pitch font")
    checked = composites = 0
    for i, (name, sname) in enumerate(zip(names, got)):
        contours = drawing(source, name)
        left = origin(source, name)
        right = left + (common if fixedpitch and i != 1 else hs[name][0])
        for op, args in ops:
            xmin, xmax = box(contours)

            def setlsb(v):  # the advance line moves along
                return xmin - v, xmin - v + (common if fixedpitch else right - left)

            def setrsb(v):  # the origin line moves along in a fixed-pitch font
                return (xmax + v - common if fixedpitch else left), xmax + v

            if op == "lsb":
                left, right = setlsb(args[0])
            elif op == "rsb":
                left, right = setrsb(args[0])
            elif op == "aw":
                right = right if fixedpitch else left + args[0]
            elif op == "sides":  # the README's script: the rsb first, SET LSB, SET RSB
                rsb = right - xmax
                left, right = setlsb(xmin - left + args[0])
                left, right = setrsb(rsb + args[0])
            else:
                contours = transformed(contours, op, args)
        # Both drawings from their origin lines: a glyph is saved with its origin at x = 0.
        want = fromorigin(contours, left)
        out = drawing(saved, sname)
        at = origin(saved, sname) if out else 0
        if abs(at) > (TOLERANCE if transforms else 0):
            fail(f"glyph {i} ({name}): origin at {at}, expected 0")
        out = fromorigin(out, at)
        if not samecontours(want, out, max(0.5, TOLERANCE * transforms)):
            fail(f"glyph {i} ({name}): contours {out[:2]}..., expected {want[:2]}...")
        advance, expected = hg[sname][0], right - left
        if fixedpitch and i != 1:
            expected = hs[name][0]
        if advance != expected:
            fail(f"glyph {i} ({name}): advance {advance}, expected {expected}")
        checked += 1
        composites += source["glyf"][name].isComposite()
    if composites < 100:
        fail(f"only {composites} composites checked")
    print(f"ok: {checked} glyphs, {composites} of them composites")


main()
