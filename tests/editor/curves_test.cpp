/*
 * Tests the editor's integer Bezier helpers: half-even rounding and 16/32-bit narrowing, midpoints
 * and interpolation, distances, cubic splitting and evaluation, cubic-to-quadratic conversion and
 * vector angles. Most cases pin exact integer outputs, so any change in rounding order shows up as
 * a failed expectation. The last test checks evaluation and splitting against fontTools, within a
 * tolerance, by writing a Python script into a temporary tree and running it with python3.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor/curves.h"
#include "outlinefixture.h"
#include "testsupport.h"

namespace {

// Copies count points starting at index 1, as the tests read a Tquadlist as 1-based, so that whole
// lists can be compared with one EXPECT_EQ.
std::vector<TPoint> listof(const Tquadlist &l) { return std::vector<TPoint>(l.pts + 1, l.pts + 1 + l.count); }

}  // namespace

TEST(Curves, RoundingAndCutting) {
  struct Case {
    double v;
    std::int64_t want;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {-7.6, -8}, {3.0, 3},
               {0.49999999999999994, 0}, {4503599627370495.5, 4503599627370496},
               {-4503599627370494.5, -4503599627370494}, {9007199254740994.0, 9007199254740994},
               {-1e18, -1000000000000000000}};
  // Ties go to the even neighbour: 2.5 gives 2 and -1.5 gives -2. 0.49999999999999994 is the
  // largest double below 0.5 and must give 0, and 4503599627370495.5 ties up to the even
  // 4503599627370496.
  for (auto &k : cases) EXPECT_EQ(roundhalfeven(k.v), k.want) << k.v;
  // NaN gives 0, while huge or infinite inputs are expected to land beyond plus or minus 2^61
  // rather than wrap.
  EXPECT_EQ(roundhalfeven(std::nan("")), 0);
  EXPECT_GT(roundhalfeven(1e300), std::int64_t(1) << 61);
  EXPECT_LT(roundhalfeven(-INFINITY), -(std::int64_t(1) << 61));
  EXPECT_FALSE(roundable(INFINITY));
  EXPECT_TRUE(roundable(-12345.5));

  EXPECT_EQ(cut16(32767), 32767);
  // cut16 wraps modulo 65536 into the int16 range (32768 to -32768, 65536 to 0, -32769 to 32767),
  // whereas clamp32 pins at INT32_MAX.
  EXPECT_EQ(cut16(32768), -32768);
  EXPECT_EQ(cut16(65536), 0);
  EXPECT_EQ(cut16(-32769), 32767);
  EXPECT_EQ(clamp32(std::int64_t(1) << 40), INT32_MAX);
}

TEST(Curves, MidpointLerpDistance) {
  EXPECT_EQ(midpoint({-3, 0}, {0, 0}), (TPoint{-1, 0}));  // truncates towards zero, not -2
  EXPECT_EQ(midpoint({3, 5}, {0, 0}), (TPoint{1, 2}));
  EXPECT_EQ(midpoint({INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MIN}), (TPoint{INT32_MAX, INT32_MIN}));
  // 1.5 rounds half-even to 2 and 0.5 to 0.
  EXPECT_EQ(lerppoint({0, 0}, {3, 1}, 0.5), (TPoint{2, 0}));  // 1.5 -> 2, 0.5 -> 0
  // x is 10 + 0.25 * 10 = 12.5, which rounds to 12; y is 10 + 0.25 * (-20) = 5.
  EXPECT_EQ(lerppoint({10, 10}, {20, -10}, 0.25), (TPoint{12, 5}));

  EXPECT_EQ(nodedistance({0, 0}, {3, 4}), 5);
  EXPECT_EQ(nodedistance({1, 1}, {1, 1}), 0);
  // 40,000 apart wraps to a 16-bit difference of -25,536.
  EXPECT_EQ(nodedistance({-20000, 0}, {20000, 0}), 25536);
  // Both differences are -32768, and sqrt(2) * 32768 = 46340.95 rounds to 46341.
  EXPECT_EQ(nodedistance({-32768, -32768}, {0, 0}), 46341);
  // The legs measure 5, 0 and 10, summed to 15.
  EXPECT_EQ(polylength({0, 0}, {3, 4}, {3, 4}, {3, 14}), 15);
  EXPECT_EQ(polylength({-32768, -32768}, {0, 0}, {-32768, -32768}, {0, 0}), 3 * 46341);
}

TEST(Curves, SplitAndEvaluate) {
  Tcubic c{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  Tcubic a, b;
  splitcubic(c, a, b);
  // M01 (0,50), M12 (50,100), M23 (100,50), A (25,75), B (75,75), S (50,75).
  EXPECT_EQ(a.p0, (TPoint{0, 0}));
  EXPECT_EQ(a.p1, (TPoint{0, 50}));
  EXPECT_EQ(a.p2, (TPoint{25, 75}));
  EXPECT_EQ(a.p3, (TPoint{50, 75}));
  EXPECT_EQ(b.p0, (TPoint{50, 75}));
  EXPECT_EQ(b.p1, (TPoint{75, 75}));
  EXPECT_EQ(b.p2, (TPoint{100, 50}));
  EXPECT_EQ(b.p3, (TPoint{100, 0}));
  splitcubic(c, c, b);  // the first half may overwrite its own input
  EXPECT_EQ(c.p3, (TPoint{50, 75}));
  EXPECT_EQ(b.p3, (TPoint{100, 0}));

  Tsplitrecord s;
  Tcubic d{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  // Besides the point at t, the split record receives the four inner control points of the two
  // halves, in order a.p1, a.p2, b.p1, b.p2, matching the splitcubic results above.
  EXPECT_EQ(evalcubic(d, 0.5, s), (TPoint{50, 75}));
  EXPECT_EQ(s[0], (TPoint{0, 50}));
  EXPECT_EQ(s[1], (TPoint{25, 75}));
  EXPECT_EQ(s[2], (TPoint{75, 75}));
  EXPECT_EQ(s[3], (TPoint{100, 50}));
  EXPECT_EQ(evalcubic(d, 0.0, s), (TPoint{0, 0}));
  EXPECT_EQ(evalcubic(d, 1.0, s), (TPoint{100, 0}));

  // For a quadratic the record holds P0, the two interpolated points (25,50) and (75,50), and P2.
  EXPECT_EQ(evalquad({0, 0}, {50, 100}, {100, 0}, 0.5, s), (TPoint{50, 50}));
  EXPECT_EQ(s[0], (TPoint{0, 0}));
  EXPECT_EQ(s[1], (TPoint{25, 50}));
  EXPECT_EQ(s[2], (TPoint{75, 50}));
  EXPECT_EQ(s[3], (TPoint{100, 0}));
}

TEST(Curves, QuadfitOfADegreeRaisedQuadratic) {
  // P1 = P0 + 2/3 (Q - P0), P2 = P3 + 2/3 (Q - P3) with offsets divisible by 3.
  TPoint q{150, 300};
  Tcubic c{{0, 0}, {100, 200}, {200, 200}, {300, 0}};
  Tquadfit f = quadfit(c);
  // d is 0 because both tangent candidates meet at q, so a single quadratic is enough.
  EXPECT_EQ(f.d, 0);
  EXPECT_EQ(f.q, q);
  EXPECT_EQ(listof(cubictoquads(c)), (std::vector<TPoint>{{0, 0}, q, {300, 0}}));
}

// The conversion rule's exact outputs: one cubic per threshold and per list shape. P0 (0,0),
// P1 (100,100) and P3 (300,0) put the first tangent candidate at (150,150); P2 moves the second
// so that the candidates lie d apart.
TEST(Curves, CubicToQuadsThresholds) {
  struct Case {
    TPoint p2;
    int d;
    std::vector<TPoint> list;
  } cases[] = {
      {{200, 100}, 0, {{0, 0}, {150, 150}, {300, 0}}},
      {{200, 103}, 4, {{0, 0}, {150, 152}, {300, 0}}},
      {{202, 103}, 5, {{0, 0}, {75, 75}, {226, 77}, {300, 0}}},
      {{232, 106}, 49, {{0, 0}, {75, 75}, {249, 79}, {300, 0}}},
      {{232, 109}, 50, {{0, 0}, {37, 37}, {121, 77}, {202, 78}, {274, 40}, {300, 0}}},
  };
  // The expected lists show one control point for d up to 4, a split into four points from d 5 to
  // 49, and six points at d 50.
  for (auto &k : cases) {
    Tcubic c{{0, 0}, {100, 100}, k.p2, {300, 0}};
    EXPECT_EQ(quadfit(c).d, k.d);
    EXPECT_EQ(listof(cubictoquads(c)), k.list) << "d = " << k.d;
  }
}

TEST(Curves, CubicToQuadsSplitShapes) {
  struct Case {
    const char *shape;
    Tcubic c;
    std::vector<TPoint> list;
  } cases[] = {
      // Both halves fit one control point: (P0, Q1, S, Q2, P3).
      {"single+single", {{0, 0}, {303, 267}, {104, 90}, {-515, -588}},
       {{0, 0}, {224, 201}, {88, 60}, {-48, -81}, {-515, -588}}},
      // The second half's first control point overwrites the join: (P0, Q1, C1', C2', P3).
      {"single+double", {{0, 0}, {198, 242}, {146, 147}, {-124, -380}},
       {{0, 0}, {147, 184}, {96, 53}, {-22, -182}, {-124, -380}}},
      {"double+single", {{0, 0}, {-207, -253}, {-200, -316}, {-64, -250}},
       {{0, 0}, {-77, -94}, {-154, -214}, {-160, -244}, {-168, -301}, {-64, -250}}},
      {"double+double", {{0, 0}, {181, 343}, {170, 341}, {72, -41}},
       {{0, 0}, {67, 128}, {134, 254}, {146, 247}, {108, 102}, {72, -41}}},
  };
  // The shape names how many control points each half needs. A five-point list means the join was
  // overwritten by the second half's first control point.
  for (auto &k : cases) EXPECT_EQ(listof(cubictoquads(k.c)), k.list) << k.shape;
}

TEST(Curves, VectorAngle) {
  struct Case {
    std::int16_t a, b;
    int want;
  } cases[] = {{0, 0, 90},   {-5, 0, 270},  {5, 0, 90},      {0, 5, 0},       {0, -5, 180},
               {1, 1, 45},   {1, -1, 135},  {-1, -1, 225},   {-1, 1, 315},    {-1, 1000, 360},
               {3, 1, 72},   {-32768, 1, 270}, {32767, -32768, 135}};
  // The expectations read as degrees clockwise from the positive b axis: (0,5) is 0, (5,0) is 90,
  // (0,-5) is 180. (0,0) gives 90, and (-1,1000) gives 360 instead of 0.
  for (auto &k : cases) EXPECT_EQ(vectorangle(k.a, k.b), k.want) << k.a << "," << k.b;
}

// Evaluation and splitting against fontTools' own Bezier maths, within the rounding the integer
// steps allow (three rounded interpolations, three truncated halvings: at most 1.5 units).
TEST(Curves, AgreesWithFontTools) {
  TempTree tmp;
  // A fixed seed keeps the 300 samples, and thus any failure, reproducible.
  std::mt19937 rng(20261212);
  std::uniform_int_distribution<int> coord(-3000, 3000);
  const double ts[] = {0.1, 0.25, 0.5, 0.77, 0.9};
  struct Sample {
    Tcubic c;
    double t;
    TPoint f;
    Tsplitrecord s;
  };
  std::vector<Sample> samples;
  std::ostringstream in;
  // 60 random cubics at five t values each; every sample becomes one line of eight coordinates
  // followed by t.
  for (int k = 0; k < 60; ++k) {
    Tcubic c{{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
    for (double t : ts) {
      Sample smp{c, t, {}, {}};
      smp.f = evalcubic(c, t, smp.s);
      samples.push_back(smp);
      in << c.p0.x << ' ' << c.p0.y << ' ' << c.p1.x << ' ' << c.p1.y << ' ' << c.p2.x << ' ' << c.p2.y << ' '
         << c.p3.x << ' ' << c.p3.y << ' ' << t << '\n';
    }
  }
  tmp.write("in.txt", in.str());
  // For each line the script prints ten numbers: the split point, then the four inner control
  // points in the order evalcubic fills them.
  tmp.write("judge.py",
            "import sys\n"
            "from fontTools.misc.bezierTools import splitCubicAtT\n"
            "for line in open(sys.argv[1]):\n"
            "    v = line.split()\n"
            "    p = [(float(v[i]), float(v[i + 1])) for i in (0, 2, 4, 6)]\n"
            "    a, b = splitCubicAtT(p[0], p[1], p[2], p[3], float(v[8]))\n"
            "    out = [a[3], a[1], a[2], b[1], b[2]]\n"
            "    print(' '.join('%.6f %.6f' % q for q in out))\n");
  std::string cmd = "/usr/bin/python3 " + tmp.file("judge.py") + " " + tmp.file("in.txt") + " > " + tmp.file("out.txt");
  // A nonzero status covers a missing python3, a missing fontTools module or a failing script
  // alike.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "fontTools (python3-fonttools) is needed for this check";
  std::istringstream out(tmp.read("out.txt"));
  for (const Sample &s : samples) {
    double v[10];
    // Reads the ten numbers of each sample in the same order the samples were written.
    for (double &x : v) ASSERT_TRUE(out >> x);
    TPoint ours[5] = {s.f, s.s[0], s.s[1], s.s[2], s.s[3]};
    for (int j = 0; j < 5; ++j) {
      EXPECT_NEAR(ours[j].x, v[2 * j], 1.5) << "t=" << s.t << " point " << j;
      EXPECT_NEAR(ours[j].y, v[2 * j + 1], 1.5) << "t=" << s.t << " point " << j;
    }
    // At t = 0.5 splitcubic must agree with the same reference: v[0] and v[1] are the split point,
    // v[2] is a.p1.x, v[5] a.p2.y, v[6] b.p1.x and v[9] b.p2.y.
    if (s.t == 0.5) {
      Tcubic a, b;
      splitcubic(s.c, a, b);
      EXPECT_NEAR(a.p3.x, v[0], 1.5);
      EXPECT_NEAR(a.p3.y, v[1], 1.5);
      EXPECT_NEAR(a.p1.x, v[2], 1.5);
      EXPECT_NEAR(a.p2.y, v[5], 1.5);
      EXPECT_NEAR(b.p1.x, v[6], 1.5);
      EXPECT_NEAR(b.p2.y, v[9], 1.5);
    }
  }
}
