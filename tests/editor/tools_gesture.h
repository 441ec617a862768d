// Gesture scripts for the mouse tools at a fixed view: one pixel per font unit, font (0, 0) at
// pixel (0, 1000) of a 1000 x 1000 drawing area. Positions in the scripts are font units; the
// view is painted before every press, as the running program has painted it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/paint.h"
#include "editor/tools.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "editor/viewsettings.h"
#include "outlinefixture.h"
#include "testsupport.h"

class ToolGesture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    zoom = 1;
    viewsize = Tviewsize{1000, 1000};
    vieworiginx = 0;
    viewx = 0;
    vieworiginy = 1000;
    viewy = 0;
    snaptogrid = 0;
    pointmode = 1;
    sensitivity = 5;
    setfontopen(true);
    curglyph = 1;
  }
  void TearDown() override { resetallstate(); }

  static int px(int x) { return x; }
  static int py(int y) { return 1000 - y; }

  static void paint() {
    invalidateview();
    hPanelPaint(nullptr);
  }
  static void down(int x, int y, ui::Shiftstate s = 0) {
    paint();
    hPanelMouseDown(ui::Mousebutton::left, s | ui::ssLeft, px(x), py(y));
  }
  static void move(int x, int y, ui::Shiftstate s = 0) { hPanelMouseMove(s | ui::ssLeft, px(x), py(y)); }
  static void up(int x, int y, ui::Shiftstate s = 0) { hPanelMouseUp(ui::Mousebutton::left, s, px(x), py(y)); }
  // Press, move in steps and release.
  static void dragto(int x0, int y0, int x1, int y1, ui::Shiftstate s = 0) {
    down(x0, y0, s);
    move((x0 + x1) / 2, (y0 + y1) / 2, s);
    move(x1, y1, s);
    up(x1, y1, s);
  }
  static void click(int x, int y, ui::Shiftstate s = 0) {
    down(x, y, s);
    up(x, y, s);
  }

  static TPoint at(int c, int n) { return outline.pt[pointindex(outline, c, n)]; }
  static std::uint8_t flagof(int c, int n) { return outline.pflag[pointindex(outline, c, n)]; }
  static TPoint inof(int c, int n) { return outline.pt3[pointindex(outline, c, n)]; }
  static TPoint outof(int c, int n) { return outline.pt2[pointindex(outline, c, n)]; }

  // A copy of the edit buffer and the history depth, for "nothing changed" checks.
  void keep() {
    copynodes(*saved, outline);
    savedundo = undocount();
  }
  testing::AssertionResult unchanged() const {
    if (!samecontent(*saved, outline)) return testing::AssertionFailure() << "the outline changed";
    if (undocount() != savedundo) return testing::AssertionFailure() << "the history changed";
    return testing::AssertionSuccess();
  }

  std::unique_ptr<Tnodes> saved = newrecord();
  int savedundo = 0;
};

inline Pt node(int x, int y, TPoint in = {0, 0}, TPoint out = {0, 0}) {
  return Pt{x, y, pfnode, in, out, {0, 0}};
}
