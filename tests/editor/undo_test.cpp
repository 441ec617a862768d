#include <gtest/gtest.h>

#include <string>

#include "editor/currentglyph.h"
#include "editor/undo.h"
#include "model/outline.h"
#include "testsupport.h"

namespace {

// Edit state k: a one-point outline at (k, -k) with current contour k % 7 and point k.
void setstate(int k) {
  clearnodes(outline);
  outline.ncontours = 1;
  outline.cstart[1] = 1;
  outline.ccount[1] = 1;
  outline.npoints = 1;
  outline.pt[1] = {k, -k};
  outline.pflag[1] = pfnode;
  curcontour = static_cast<std::uint16_t>(k % 7);
  curpoint = static_cast<std::uint16_t>(k);
}

int state() { return outline.pt[1].x; }

class Undo : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    setstate(0);
    next_ = 1;
  }
  // Runs a sequence: e = command edit, d = drag that moves (two movements), c = click without
  // movement, u = undo, r = redo, x = clearundo.
  void run(const std::string &ops) {
    for (char op : ops) {
      switch (op) {
        case 'e':
          beginedit();
          setstate(next_++);
          break;
        case 'd':
          begindrag();
          commitdrag();
          setstate(next_++);
          commitdrag();  // later movements add nothing
          break;
        case 'c':
          begindrag();
          canceldragsnapshot();
          break;
        case 'u': undoedit(); break;
        case 'r': redoedit(); break;
        case 'x': clearundo(); break;
      }
    }
  }
  int next_ = 1;
};

struct Case {
  const char *ops;
  int state;  // outline state afterwards
  int undo;   // undocount
  int redo;   // redocount
};

TEST_F(Undo, Sequences) {
  const Case cases[] = {
      {"eeeeeeeeeeuuuuuuuuu", 1, 0, 9},   // ten edits, nine undos: back to the oldest kept step
      {"eeeeeeeeeeuuuuuuuuuu", 1, 0, 9},  // a tenth undo finds nothing and changes nothing
      {"eeeeeeeeeeee", 12, 9, 0},         // the depth stays at nine
      {"eeuc", 1, 1, 1},                  // a click without movement: no step, redo kept
      {"eeuu", 0, 0, 2},
      {"eeue", 3, 2, 0},                  // a new edit after an undo empties redo
      {"eeud", 3, 2, 0},                  // so does the first movement of a drag
      {"eeeuurr", 3, 3, 0},
      {"eeeuur", 2, 2, 1},
      {"er", 1, 2, 0},                    // redo with nothing to redo still pushes the state
      {"dd", 2, 2, 0},                    // one step per drag, not per movement
      {"dcu", 0, 0, 1},
      {"eeux", 1, 0, 0},
      {"u", 0, 0, 0},
  };
  for (const Case &c : cases) {
    SetUp();
    run(c.ops);
    EXPECT_EQ(state(), c.state) << c.ops;
    EXPECT_EQ(undocount(), c.undo) << c.ops;
    EXPECT_EQ(redocount(), c.redo) << c.ops;
    // The current contour and point came back with the outline.
    EXPECT_EQ(curpoint, c.state) << c.ops;
    EXPECT_EQ(curcontour, c.state % 7) << c.ops;
  }
}

TEST_F(Undo, EachUndoOfALongHistoryRestoresTheStateBeforeThatEdit) {
  run("eeeeeeeeee");
  for (int k = 9; k >= 1; --k) {
    undoedit();
    EXPECT_EQ(state(), k);
    EXPECT_EQ(curpoint, k);
  }
  for (int k = 2; k <= 10; ++k) {
    redoedit();
    EXPECT_EQ(state(), k);
  }
  EXPECT_EQ(redocount(), 0);
}

TEST_F(Undo, SnapshotsAreWholeRecords) {
  // A step keeps every field, not only the points: components, lines, flags, bounds.
  outline.ncomponents = 1;
  outline.comp[1].glyph = 7;
  outline.advancex = 500;
  outline.pscurves = true;
  outline.bounds = {10, -5, 20, 1};
  beginedit();
  clearnodes(outline);
  undoedit();
  EXPECT_EQ(outline.ncomponents, 1);
  EXPECT_EQ(outline.comp[1].glyph, 7);
  EXPECT_EQ(outline.advancex, 500);
  EXPECT_TRUE(outline.pscurves);
  EXPECT_EQ(outline.bounds.top, 10);
  EXPECT_EQ(outline.pt[1].x, 0);
  EXPECT_EQ(outline.npoints, 1);
}

TEST_F(Undo, BeginSetsLastOutlineAndCanundo) {
  beginedit();
  EXPECT_TRUE(canundo);
  setstate(5);
  EXPECT_EQ(lastoutline.pt[1].x, 0);
  EXPECT_EQ(lastpoint, 0);
  begindrag();
  EXPECT_TRUE(pendingundo);
  EXPECT_EQ(lastoutline.pt[1].x, 5);
  EXPECT_EQ(lastpoint, 5);
  undoedit();  // any pop drops the pending snapshot
  EXPECT_FALSE(pendingundo);
  EXPECT_FALSE(canundo);
  EXPECT_FALSE(commitdragsnapshot());
}

}  // namespace
