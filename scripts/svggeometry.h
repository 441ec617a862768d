// Geometry of an imported drawing: points, cubic segments and contours, affine matrices, and
// what the reader, the crossing cut, the dashes and the stroke outliner compute on them.
//
// A contour is a start point and segments, each from the end of the one before; every segment
// is a cubic, a line one with curve false and its controls on its ends. Nothing here rounds:
// positions stay doubles until svgtooutline (scripts/svgimport.h) puts them into a record.
// Matrices are the drawing's transforms, x' = a x + c y + e, y' = b x + d y + f.
//
// Areas are signed, positive counter-clockwise when y points up. For areas and winding numbers
// a contour is flattened: lines as they are, each curve in pieces of about 4 units (at most 24
// of them), which is close enough to tell which way a contour runs and what lies inside it, not
// to draw it.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

struct Tsvgpoint {
  double x = 0, y = 0;
};
// Vector arithmetic on drawing positions.
inline Tsvgpoint operator+(Tsvgpoint a, Tsvgpoint b) { return {a.x + b.x, a.y + b.y}; }
inline Tsvgpoint operator-(Tsvgpoint a, Tsvgpoint b) { return {a.x - b.x, a.y - b.y}; }
inline Tsvgpoint operator*(double k, Tsvgpoint a) { return {k * a.x, k * a.y}; }
inline bool operator==(Tsvgpoint a, Tsvgpoint b) { return a.x == b.x && a.y == b.y; }
inline double dot(Tsvgpoint a, Tsvgpoint b) { return a.x * b.x + a.y * b.y; }
inline double cross(Tsvgpoint a, Tsvgpoint b) { return a.x * b.y - a.y * b.x; }

// One cubic segment from the end of the one before it; a line has curve false and its controls
// on its ends.
struct Tsvgsegment {
  bool curve = false;
  Tsvgpoint c1, c2, end;
};

// A contour in font units: its start point and its segments. A closed contour's last segment
// ends on its start.
//
// A dash (an open contour cut from a stroked path) may carry the way its path runs into its
// start and on from its end, where the stroke turns the corner there with the path's join
// instead of ending square across the dash, and the way a dash of no length is turned; zero
// where the dash simply ends.
struct Tsvgcontour {
  Tsvgpoint start;
  std::vector<Tsvgsegment> segments;
  bool closed = false;
  Tsvgpoint enter{}, leave{};
};

// An affine transform: x' = a x + c y + e, y' = b x + d y + f.
struct Tsvgmatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Tsvgpoint apply(Tsvgpoint p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  double det() const { return a * d - b * c; }
  // The most the matrix stretches a length: its largest singular value.
  double stretch() const {
    const double s = a * a + b * b + c * c + d * d, q = det();
    return std::sqrt(std::max(0.0, (s + std::sqrt(std::max(0.0, s * s - 4 * q * q))) / 2));
  }
  static Tsvgmatrix translation(double x, double y) { return Tsvgmatrix{1, 0, 0, 1, x, y}; }
};

// l then r: the matrix of r applied first.
inline Tsvgmatrix operator*(const Tsvgmatrix &l, const Tsvgmatrix &r) {
  return {l.a * r.a + l.c * r.b, l.b * r.a + l.d * r.b,       l.a * r.c + l.c * r.d,
          l.b * r.c + l.d * r.d, l.a * r.e + l.c * r.f + l.e, l.b * r.e + l.d * r.f + l.f};
}

// The point at t of the cubic with control points p[0..3].
Tsvgpoint cubicpoint(const Tsvgpoint p[4], double t);
// The cubic's two parts either side of t (de Casteljau): left runs p[0] to the point at t,
// right from there to p[3].
void splitcubic(const Tsvgpoint p[4], double t, Tsvgpoint left[4], Tsvgpoint right[4]);

// The point at t of the segment s starting at p0.
Tsvgpoint segmentpoint(Tsvgpoint p0, const Tsvgsegment &s, double t);
// The piece of the segment from p0 between parameters t0 and t1 (a line stays a line).
Tsvgsegment segmentpart(Tsvgpoint p0, const Tsvgsegment &s, double t0, double t1);
// The unit direction in which the segment from p0 leaves p0, or arrives at its end: towards
// the first control point farther than least from that end; false when none is.
bool leavingdirection(Tsvgpoint p0, const Tsvgsegment &s, double least, Tsvgpoint &d);
bool arrivingdirection(Tsvgpoint p0, const Tsvgsegment &s, double least, Tsvgpoint &d);

// The contour as a polygon (see above); a last point on the first is left out.
std::vector<Tsvgpoint> flattened(const Tsvgcontour &c);
// The signed area of the closed polygon.
double polygonarea(const std::vector<Tsvgpoint> &poly);

// The same contour run the other way (a dash's ways in and out swapped and turned round).
Tsvgcontour reversedcontour(const Tsvgcontour &c);
// The signed area of the closed contour (its curves flattened): positive counter-clockwise when
// y points up.
double contourarea(const Tsvgcontour &c);

// The point rounds (halves to even) to whole coordinates a glyph can hold (16 bits).
bool fitspoint(Tsvgpoint p);
