#!/usr/bin/python3
"""Judges drawings imported into glyphs (roundtrip --import FILE.svg GLYPHID).

    svgimportcheck.py SOURCE SAVED DRAWING=GLYPHID...

The saved glyph must keep the source glyph's contours where they were; the contours added after
them, filled by the nonzero rule, must cover what the drawing paints: rsvg-convert renders the
drawing and those contours (placed back on the drawing's frame: its height spans the em, its
bottom-left corner on the descender, hhea, at x = 0) at about 200 pixels to the em, and the
pixels inked in both must be at least 0.97 of those inked in either (svgoverlap.py); for the
table's small drawings (tests/data/svg/table) no pixel may be inked in one and not the other
farther than a pixel from the edges of the drawing's ink.
"""
import os
import sys

from fontTools.pens.basePen import BasePen
from fontTools.pens.recordingPen import RecordingPen, replayRecording
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svgoverlap  # noqa: E402

LEAST_OVERLAP = 0.97
# Table drawings where the renderer departs from the true stroke, measured by overlap alone: a
# stroke drawn small and scaled up comes out in facets pixels off its true round end.
LOOSE = {"stroke-scaled.svg"}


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
    return worst ** 0.5


def main():
    source, saved = sys.argv[1], sys.argv[2]
    src, out = TTFont(source), TTFont(saved)
    upem = out["head"].unitsPerEm
    descender = -abs(src["hhea"].descent)
    order = src.getGlyphOrder()
    failures = 0
    for job in sys.argv[3:]:
        svg, gid = job.rsplit("=", 1)
        name = order[int(gid)]
        before, after = RecordingPen(), RecordingPen()
        src.getGlyphSet()[name].draw(before)
        out.getGlyphSet()[out.getGlyphOrder()[int(gid)]].draw(after)
        # A contour of a single point (an anchor) goes when the glyph is edited, as any edit does.
        ops = [op for op, _ in before.value]
        lone = {i for i in range(len(ops) - 1) if ops[i] == "moveTo" and ops[i + 1] in ("closePath", "endPath")}
        mine = [v for i, v in enumerate(before.value) if i not in lone and i - 1 not in lone]
        kept = sum(1 for op, _ in mine if op == "moveTo")
        moves = [i for i, (op, _) in enumerate(after.value) if op == "moveTo"]
        cut = moves[kept] if kept < len(moves) else len(after.value)
        # The glyph's own contours stay where they were (a closing line may be written out).
        own, now = Flattener(), Flattener()
        replayRecording(mine, own)
        replayRecording(after.value[:cut], now)
        if len(own.contours) != len(now.contours) or any(
                max(farthest(a, b), farthest(b, a)) > 0 for a, b in zip(own.contours, now.contours)):
            print(f"FAIL: {svg}: glyph {gid} lost or changed its own contours")
            failures += 1
        pen = SVGPathPen(None)
        replayRecording(after.value[cut:], pen)
        added = len(moves) - kept
        score, (w, h), off = svgoverlap.overlap(svg, pen.getCommands(), upem, descender)
        # The table's small drawings are measured closely: no pixel of ink out of place.
        strict = (os.path.basename(os.path.dirname(os.path.abspath(svg))) == "table"
                  and os.path.basename(svg) not in LOOSE)
        verdict = "" if score >= LEAST_OVERLAP and (off == 0 or not strict) else "FAIL: "
        failures += verdict != ""
        print(f"{verdict}{os.path.relpath(svg)}: {added} contours into glyph {gid}, "
              f"overlap {score:.4f}, {off} pixels misplaced at {w}x{h}")
    if failures:
        sys.exit(1)


if __name__ == "__main__":
    main()
