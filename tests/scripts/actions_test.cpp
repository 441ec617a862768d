// The action interpreter on a fixture glyph, with its scripts in a temporary actions folder:
// each command's effect, the parameter words, rejected lines with their codes and messages,
// nesting, the clipboard target, the end-of-run conversion and scripts of any bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "editor/outlineops.h"
#include "fontfiles/gfsfile.h"
#include "glyphfixture.h"
#include "model/tables.h"
#include "outlinefixture.h"
#include "platform/ui/headless.h"
#include "savedfont.h"
#include "scripts/actions.h"
#include "testsupport.h"

namespace {

using Pts = std::vector<TPoint>;

// Renders points as "(x,y)" pairs with no separator, e.g. {{0,0},{0,100}} gives "(0,0)(0,100)",
// the form that every expected shape string in these tests uses.
std::string show(const Pts &v) {
  std::string s;
  for (const TPoint &p : v) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

// The positions of every contour (a closing repeat of the first point left out), contours
// separated by "|".
std::string shape(const Tnodes &rec) {
  std::string s;
  // Contours are numbered from 1, and cstart and ccount are read at that index, so contour c spans
  // pt[cstart[c]] up to but not including pt[cstart[c] + ccount[c]]. An empty record gives "".
  for (int c = 1; c <= rec.ncontours; ++c) {
    Pts v;
    for (int i = rec.cstart[c]; i < rec.cstart[c] + rec.ccount[c]; ++i) v.push_back(rec.pt[i]);
    // A contour built by closed() stores its first point again at the end, so the square's five
    // stored points print as four. A lone point is kept even though it matches itself.
    if (v.size() > 1 && samepoint(v.front(), v.back())) v.pop_back();
    s += (c > 1 ? "|" : "") + show(v);
  }
  return s;
}

// Every point gets the same flag, a node by default, and the first point is appended again. The
// square therefore becomes a five-point contour, which is why a 6000-node contour later reports
// ccount 6001.
Contour closed(const Pts &pts, std::uint8_t flag = pfnode) {
  Contour k;
  for (const TPoint &p : pts) k.push_back(Pt{p.x, p.y, flag});
  k.push_back(k.front());
  return k;
}

const Pts square{{0, 0}, {0, 100}, {100, 100}, {100, 0}};

class Actions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Globals left by an earlier test (variables, clipboard, font info) are cleared before the
    // folder and metrics are set.
    resetallstate();
    // Scripts are looked up in the "actions" folder under this temporary tree, which is why every
    // "Cannot open" message below names tree.file("actions/...").
    actiondatafolder = tree.path();
    std::filesystem::create_directories(tree.file("actions"));
    // These metrics feed the em, xheight and caps words. For example, [xheight/10] is 50 and
    // [caps-em] is 700 - 1000 = -300.
    fontInfo.unitsperem = 1000;
    fontInfo.sxHeight = 500;
    fontInfo.sCapHeight = 700;
    glyph(square);
  }
  void TearDown() override {
    // A test passes only if the headless UI recorded no exception during it.
    EXPECT_TRUE(ui::headless::exceptions().empty());
    resetallstate();
  }
  // The edit buffer becomes one closed contour (quadratic), origin 0, advance 200.
  void glyph(const Pts &pts, bool cubic = false) {
    buildoutline(outline, {closed(pts)}, cubic);
    outline.originx = 0;
    outline.advancex = 200;
    // Cleared so that each case can check that the run itself sets it.
    outline.modified = false;
  }
  void script(const std::string &name, const std::string &text) {
    tree.write("actions/" + name + ".atn", text);
  }
  std::int32_t run(const std::string &text) {
    // The script is always named "t", so every message in these tests ends "of t".
    script("t", text);
    return runaction(outline, "t", 1);
  }
  TempTree tree;
};

}  // namespace

// Each case starts from the square. Worked numbers: [aw/2] is 200/2 = 100, and MOVE 65546 shifts
// by 10, so the parameter wraps at 65536. STRETCH 50 200 about ORIGIN 100 0 maps x 0 to 100 + (0 -
// 100) * 0.5 = 50. A positive ROTATE turns (0,100) to (100,0), and SKEWX 45 adds y to x. P1 and P2
// are the origin and advance lines, so SET LSB 50 puts P1 at 0 - 50 and SET AW 600 puts P2 at -50
// + 600 = 550.
TEST_F(Actions, CommandsOnTheOutline) {
  struct Case {
    const char *script;
    const char *shape;
    std::int16_t origin, advance;
  } cases[] = {
      {"", "(0,0)(0,100)(100,100)(100,0)", 0, 200},
      {"# only a comment\n\n   \n#MOVE 5 5", "(0,0)(0,100)(100,100)(100,0)", 0, 200},
      {"MOVE 10 [aw/2]", "(10,100)(10,200)(110,200)(110,100)", 0, 200},
      {"move -10 +20", "(-10,20)(-10,120)(90,120)(90,20)", 0, 200},
      {"MOVE 65546 0", "(10,0)(10,100)(110,100)(110,0)", 0, 200},
      {"STRETCH 50 100", "(0,0)(0,100)(50,100)(50,0)", 0, 200},
      {"ORIGIN 100 0\nSTRETCH 50 200", "(50,0)(50,200)(100,200)(100,0)", 0, 200},
      {"ROTATE 90", "(0,0)(100,0)(100,-100)(0,-100)", 0, 200},
      {"ORIGIN 50 50\nROTATE -90", "(100,0)(0,0)(0,100)(100,100)", 0, 200},
      {"ROTATE 360", "(0,0)(0,100)(100,100)(100,0)", 0, 200},
      {"SKEWX 45", "(0,0)(100,100)(200,100)(100,0)", 0, 200},
      {"SKEWY 45", "(0,0)(0,100)(100,0)(100,-100)", 0, 200},
      {"REVERSE", "(0,0)(100,0)(100,100)(0,100)", 0, 200},
      {"SET LSB 50\nSET AW 600", "(0,0)(0,100)(100,100)(100,0)", -50, 550},
      {"SET RSB 20", "(0,0)(0,100)(100,100)(100,0)", 0, 120},
      {"SET P1 -5\nSET P2 [p1+300]", "(0,0)(0,100)(100,100)(100,0)", -5, 295},
      {"SET XMIN 10\nSET YMAX 50", "(10,-50)(10,50)(110,50)(110,-50)", 0, 200},
      {"SET XMAX 0\nSET YMIN [ymin-5]", "(-100,-5)(-100,95)(0,95)(0,-5)", 0, 200},
      {"SET F3 7\nSET gap 2\nMOVE [f3*gap] F3", "(14,7)(14,107)(114,107)(114,7)", 0, 200},
      {"MOVE [xheight/10] [caps-em]", "(50,-300)(50,-200)(150,-200)(150,-300)", 0, 200},
      {"CLEAR", "", 0, 200},
      {"COPY\nMOVE 500 0\nPASTE", "(500,0)(500,100)(600,100)(600,0)|(0,0)(0,100)(100,100)(100,0)",
       0, 200},
      {"SET P2 300\nCOPY\nSET P2 900\nPASTE",
       "(0,0)(0,100)(100,100)(100,0)|(0,0)(0,100)(100,100)(100,0)", 0, 300},
      {"SELECTREGION 101 -1 -1 50\nUSE SELECT\nMOVE 7 7", "(7,7)(0,100)(100,100)(107,7)", 0, 200},
      {"SELECTREGION 0 0 100 100\nUSE SELECT\nMOVE 7 7", "(0,0)(0,100)(100,100)(100,0)", 0, 200},
      {"SELECTREGION -1 50 1 101\nUSE SELECT\nCLEAR", "(0,0)(100,100)(100,0)", 0, 200},
      {"SELECTREGION -1 -1 1 101\nUSE SELECT\nSTRETCH 200 100", "(0,0)(0,100)(100,100)(100,0)", 0,
       200},
      {"SELECTREGION 99 -1 101 101\nUSE SELECT\nSTRETCH 200 100", "(0,0)(0,100)(200,100)(200,0)", 0,
       200},
  };
  // The SELECTREGION cases show that corners may come in either order and that points on the
  // region's edge are not selected. The region 0 0 100 100 moves nothing, while -1 50 1 101 picks
  // only (0,100).
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    // Reset before each case, since every case changes points or metrics.
    glyph(square);
    ASSERT_EQ(run(c.script), actiondone) << actionmessage;
    EXPECT_EQ(actionmessage, "OK");
    EXPECT_EQ(shape(outline), c.shape);
    EXPECT_EQ(outline.originx, c.origin);
    EXPECT_EQ(outline.advancex, c.advance);
    // Set even by the empty script and the comment-only one.
    EXPECT_TRUE(outline.modified);
    // The record must keep its structure after every case, CLEAR included.
    EXPECT_TRUE(outlineok(outline));
  }
}

TEST_F(Actions, VariablesFollowTheTarget) {
  // After MOVE 10 20 the bounds are x 10..110 and y 20..120. So F0 = 110 + 120 = 230, and F1 = p2
  // - lsb = 200 - 10 = 190.
  ASSERT_EQ(run("MOVE 10 20\nSET F0 [xmax+ymax]\nSET F1 [p2-lsb]"), actiondone);
  EXPECT_EQ(actionvars.xmin, 10);
  EXPECT_EQ(actionvars.ymax, 120);
  EXPECT_EQ(actionvars.f[0], 230);
  EXPECT_EQ(actionvars.f[1], 190);
  EXPECT_EQ(actionvars.em, 1000);
  EXPECT_EQ(actionvars.caps, 700);
  // A run the user starts clears the free variables and the centre.
  ASSERT_EQ(run("ORIGIN 5 5\nSET F9 1"), actiondone);
  ASSERT_EQ(run("SET F8 [f9+1]"), actiondone);
  EXPECT_EQ(actionvars.f[8], 1);
  EXPECT_EQ(actionorigin.x, 0);
  // Clears the free variables, sets gap to the argument and reads xheight again from fontInfo.
  initactionvars(50);
  EXPECT_EQ(actionvars.gap, 50);
  EXPECT_EQ(actionvars.f[8], 0);
  EXPECT_EQ(actionvars.xheight, 500);
}

TEST_F(Actions, SetOfABoundMovesTheTargetAndTheBoundsFollow) {
  // The square spans 0..100 both ways; a later line reads the bounds the move left.
  struct Case {
    const char *script;
    std::int16_t f0, f1;
  } cases[] = {
      {"SET XMIN 10\nSET F0 [xmin]\nSET F1 [xmax]", 10, 110},
      {"SET XMAX 50\nSET F0 [xmin]\nSET F1 [xmax]", -50, 50},
      {"SET YMIN -20\nSET F0 [ymin]\nSET F1 [ymax]", -20, 80},
      {"SET YMAX 30\nSET F0 [ymin]\nSET F1 [ymax]", -70, 30},
      {"SET XMIN 10\nSET XMIN [xmin+5]\nSET F0 [xmin]\nSET F1 [lsb]", 15, 15},
      {"COPY\nUSE CLIPBOARD\nSET YMAX 30\nSET F0 [ymin]\nSET F1 [ymax]", -70, 30},
  };
  // Each line after a SET of a bound reads the moved outline. SET XMAX 50 shifts by -50, so xmin
  // becomes -50. In the repeated XMIN case the second SET reads 10 and sets 15, and lsb follows as
  // 15 - 0. The last case does the same on the clipboard's copy of the square.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    glyph(square);
    ASSERT_EQ(run(c.script), actiondone) << actionmessage;
    EXPECT_EQ(actionvars.f[0], c.f0);
    EXPECT_EQ(actionvars.f[1], c.f1);
  }
}

TEST_F(Actions, MonospacedMetricLines) {
  // With a common advance of 500, the two lines stay 500 apart. SET P1 10 gives P2 510, and SET P2
  // 600 gives P1 100. SET RSB 10 puts P2 at xmax + 10 = 110 and P1 at 110 - 500 = -390. SET AW 900
  // changes neither line.
  fontInfo.monospaced = 1;
  fontInfo.commonadvance = 500;
  struct Case {
    const char *script;
    std::int16_t origin, advance;
  } cases[] = {
      {"SET P1 10", 10, 510},    {"SET P2 600", 100, 600}, {"SET AW 900", 0, 200},
      {"SET RSB 10", -390, 110}, {"SET LSB 10", -10, 190},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    glyph(square);
    ASSERT_EQ(run(c.script), actiondone) << actionmessage;
    EXPECT_EQ(outline.originx, c.origin);
    EXPECT_EQ(outline.advancex, c.advance);
  }
}

TEST_F(Actions, RejectedLines) {
  // The codes are 10 for bad parameters or unknown variables, 11 for unknown commands and bad USE
  // targets, 18 for a bad DO line, and 1 for a script that cannot be opened.
  struct Case {
    const char *script;
    std::int32_t code;
    std::string message;
  } cases[] = {
      {"MOVE 10", 10, "Invalid MOVE parameters: line #1 of t"},
      {"MOVE 1 2 3", 10, "Invalid MOVE parameters: line #1 of t"},
      {"MOVE [10/0] 0", 10, "Invalid MOVE parameters: line #1 of t"},
      {"MOVE foo 0", 10, "Invalid MOVE parameters: line #1 of t"},
      {"MOVE [xmin * 2] 0", 10, "Invalid MOVE parameters: line #1 of t"},
      {"\n\n# note\nBOGUS 1", 11, "Unknown command: BOGUS on line #4 of t"},
      {"MOVE 0 1\r\nMOVE 0 1\rNOPE", 11, "Unknown command: NOPE on line #3 of t"},
      {"SHOW", 10, "Invalid SHOW parameters: line #1 of t"},
      {"ORIGIN 1", 10, "Invalid ORIGIN parameters: line #1 of t"},
      {"STRETCH 1 x", 10, "Invalid STRETCH parameters: line #1 of t"},
      {"REVERSE 1", 10, "Invalid REVERSE parameter: line #1 of t"},
      {"COPY 1", 10, "Invalid COPY parameter: line #1 of t"},
      {"COPYSELECT 1", 10, "Invalid COPYSELECT parameter: line #1 of t"},
      {"PASTE 1", 10, "Invalid PASTE parameter: line #1 of t"},
      {"CLEAR 1", 10, "Invalid CLEAR parameter: line #1 of t"},
      {"DECOMPOSE 1", 10, "Invalid DECOMPOSE parameter: line #1 of t"},
      {"TRUETYPE 1", 10, "Invalid TRUETYPE parameter: line #1 of t"},
      {"ROTATE 361", 10, "Invalid ROTATE parameter: line #1 of t"},
      {"ROTATE -361", 10, "Invalid ROTATE parameter: line #1 of t"},
      {"SKEWX 81", 10, "Invalid SKEWX parameter: line #1 of t"},
      {"SKEWY -81", 10, "Invalid SKEWY parameter: line #1 of t"},
      {"SELECTREGION 1 2 3", 10, "Invalid SELECTREGION parameter: line #1 of t"},
      {"USE", 11, "Invalid USE parameter: line #1 of t"},
      {"USE EVERYTHING", 11, "Invalid USE parameter: line #1 of t"},
      {"SET XMIN", 10, "Invalid SET parameter: line #1 of t"},
      {"SET XMIN what", 10, "Invalid SET parameter: line #1 of t"},
      {"SET WIDTH 5", 10, "Unknown variable: line #1 of t"},
      {"SET F10 5", 10, "Unknown variable: line #1 of t"},
      {"DO", 18, "Invalid DO parameter: line #1 of t"},
      {"DO a b", 18, "Invalid DO parameter: line #1 of t"},
      {"DO missing", 1, "Cannot open .atn file " + tree.file("actions/missing.atn")},
      {"DO ../t", 1, "Cannot open .atn file " + tree.file("actions/../t.atn")},
      {"DO sub/../../t", 1, "Cannot open .atn file " + tree.file("actions/sub/../../t.atn")},
      {"DO /t", 1, "Cannot open .atn file " + tree.file("actions//t.atn")},
  };
  // A script outside the actions folder that must never run.
  tree.write("t.atn", "MOVE 1000 1000");
  // The DO cases with "..", or a leading "/", fail with code 1 even though t.atn exists beside the
  // actions folder. The message shows the path as joined, not resolved.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    glyph(square);
    // The line before the rejected one stays done.
    EXPECT_EQ(run(std::string("MOVE 1 0\n") + c.script), c.code);
    std::string message = c.message;
    // Adds one to the number after "line #", so "line #1 of t" becomes "line #2 of t". Only the
    // digits up to the next space are replaced, and messages without "line #" are compared as
    // given.
    const std::size_t at = message.find("line #");
    if (at != std::string::npos) {
      const std::size_t digits = at + 6;
      const int line = std::stoi(message.substr(digits)) + 1;
      message.replace(digits, message.find(' ', digits) - digits, std::to_string(line));
    }
    EXPECT_EQ(actionmessage, message);
    // An x of 1 shows that the first line's MOVE 1 0 was applied before the rejection.
    EXPECT_EQ(contourpoints(outline, 1).front().x, 1);
  }
  // Line numbers do not wrap after 65,535 lines.
  EXPECT_EQ(run(std::string(70000, '\n') + "BAD"), actionunknown);
  EXPECT_EQ(actionmessage, "Unknown command: BAD on line #70001 of t");
  // A name with no script file fails before any line runs.
  EXPECT_EQ(runaction(outline, "nothing", 1), actionnofile);
  EXPECT_EQ(actionmessage, "Cannot open .atn file " + tree.file("actions/nothing.atn"));
  // A name whose path would pass 255 characters is not opened.
  EXPECT_EQ(runaction(outline, std::string(260, 'a'), 1), actionnofile);
}

TEST_F(Actions, LinesPastTheCoordinateRangeFailAndMoveNothing) {
  // The wide glyph spans x 0..1000, so MOVE 32000 would put xmax at 33000, past 32767, and the
  // outline stays unmoved.
  const Pts wide{{0, 0}, {0, 100}, {1000, 100}, {1000, 0}};
  struct Case {
    const char *script;
    std::int32_t code;
    std::string message;
    const char *shape;  // the outline when the run stopped (the caller undoes a failed run)
  } cases[] = {
      {"MOVE 32000 0", 10, "Coordinates out of range: line #1 of t",
       "(0,0)(0,100)(1000,100)(1000,0)"},
      {"MOVE 0 -32769", 10, "Coordinates out of range: line #1 of t",
       "(0,0)(0,100)(1000,100)(1000,0)"},
      {"SET XMIN 32000", 10, "Coordinates out of range: line #1 of t",
       "(0,0)(0,100)(1000,100)(1000,0)"},
      {"USE SELECT\nSELECTREGION -1 -1 1 1\nMOVE 32767 0\nMOVE 1 0", 10,
       "Coordinates out of range: line #4 of t", "(32767,0)(0,100)(1000,100)(1000,0)"},
      {"MOVE 100 0\nSTRETCH 3000 100", 10, "Coordinates out of range: line #2 of t",
       "(3000,0)(3000,100)(33000,100)(33000,0)"},
      {"COPY\nUSE CLIPBOARD\nMOVE 0 32700", 10, "Coordinates out of range: line #3 of t",
       "(0,0)(0,100)(1000,100)(1000,0)"},
      {"DO far", 10, "Coordinates out of range: line #1 of far", "(0,0)(0,100)(1000,100)(1000,0)"},
      // To the edge and no further is fine.
      {"MOVE 31767 -32768", 0, "OK", "(31767,-32768)(31767,-32668)(32767,-32668)(32767,-32768)"},
  };
  script("far", "MOVE 32000 0\n");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    glyph(wide);
    // Emptied so that the COPY case copies this case's wide glyph.
    clearnodes(clipoutline);
    EXPECT_EQ(run(c.script), c.code);
    EXPECT_EQ(actionmessage, c.message);
    EXPECT_EQ(shape(outline), c.shape);
  }
}

TEST_F(Actions, Nesting) {
  // Four levels below the user's run; the fifth fails, and the depth is whole again after.
  script("self", "MOVE 1 0\nDO self");
  EXPECT_EQ(runaction(outline, "self", 1), actionnesting);
  EXPECT_EQ(actionmessage, "Too many nested actions");
  EXPECT_EQ(contourpoints(outline, 1).front().x, 5);
  EXPECT_EQ(actiondepth, 5);
  // Two DO lines both run; sub-folders are fine; variables, target and centre carry over.
  glyph(square);
  script("sub/inner", "MOVE 1 0\nSET F0 [f0+1]\nORIGIN 100 100");
  // F0 starts at 10, and each of the two inner runs adds 1 and moves by 1. The mixed-case "Do"
  // runs the empty inner2. MOVE f0 0 then moves by 12, so x = 1 + 1 + 12 = 14, and inner's ORIGIN
  // 100 100 is still in force.
  script("outer", "SET F0 10\nDO sub/inner\nDo sub/inner2\nDO sub/inner\nMOVE f0 0");
  script("sub/inner2", "#empty");
  ASSERT_EQ(runaction(outline, "outer", 1), actiondone) << actionmessage;
  EXPECT_EQ(contourpoints(outline, 1).front().x, 14);
  EXPECT_EQ(actionorigin.x, 100);
  // A nested failure passes its code and message up unchanged.
  glyph(square);
  script("bad", "MOVE 1 0\nMOVE x");
  script("caller", "DO bad\nMOVE 100 0");
  EXPECT_EQ(runaction(outline, "caller", 1), actionrejected);
  EXPECT_EQ(actionmessage, "Invalid MOVE parameters: line #2 of bad");
  EXPECT_EQ(contourpoints(outline, 1).front().x, 1);
}

TEST_F(Actions, ClipboardTarget) {
  // A clipboard triangle with origin 3 and advance 33, so aw reads 33 - 3 = 30.
  buildoutline(clipoutline, {closed({{0, 0}, {10, 0}, {10, 10}})});
  clipoutline.originx = 3;
  clipoutline.advancex = 33;
  // MOVE 5 5 gives (5,5)(15,5)(15,15). STRETCH 200 100 about (0,0) doubles x to
  // (10,5)(30,5)(30,15). REVERSE keeps the first point and reverses the rest.
  ASSERT_EQ(run("USE CLIPBOARD\nSET F0 [aw]\nMOVE 5 5\nSTRETCH 200 100\nREVERSE"), actiondone);
  EXPECT_EQ(actionvars.f[0], 30);
  EXPECT_EQ(shape(clipoutline), "(10,5)(30,15)(30,5)");
  EXPECT_EQ(shape(outline), "(0,0)(0,100)(100,100)(100,0)");
  EXPECT_EQ(clipboardused, 1);
  // CLEAR empties the clipboard and the run reports it empty.
  ASSERT_EQ(run("USE clipboard\nCLEAR\nUSE ALL\nMOVE 1 1"), actiondone);
  EXPECT_EQ(clipoutline.ncontours, 0);
  EXPECT_EQ(clipboardused, 0);
  EXPECT_EQ(contourpoints(outline, 1).front().x, 1);
  // COPYSELECT takes the selected run and the glyph's metric lines; PASTE gives them back.
  glyph(square);
  // The region holds (0,0) and (100,0), so the clipboard gets that run, starting at (100,0). PASTE
  // then restores origin 0 and advance 200 after the two SETs, and adds the run as a second
  // contour.
  ASSERT_EQ(run("SELECTREGION -1 -1 101 50\nCOPYSELECT\nSET P1 40\nSET P2 90\nPASTE"), actiondone);
  EXPECT_EQ(shape(clipoutline), "(100,0)(0,0)");
  EXPECT_EQ(outline.originx, 0);
  EXPECT_EQ(outline.advancex, 200);
  EXPECT_EQ(outline.ncontours, 2);
  // The clipboard as the target of the conversion at the end.
  glyph(square);
  // A cubic clipboard. With the clipboard as the target, the end-of-run conversion applies to it.
  buildoutline(clipoutline, {closed({{0, 0}, {10, 0}, {10, 10}})}, true);
  ASSERT_EQ(run("USE CLIPBOARD\nTRUETYPE"), actiondone);
  EXPECT_FALSE(clipoutline.pscurves);
}

TEST_F(Actions, PasteRefusedByTheLimitsIsAnError) {
  std::vector<Contour> many;
  for (int i = 0; i < 1000; ++i) many.push_back(closed({{i, 0}, {i, 1}}));
  buildoutline(clipoutline, many);
  EXPECT_EQ(run("MOVE 1 0\nPASTE"), actionrejected);
  EXPECT_EQ(actionmessage, "Invalid PASTE parameter: line #2 of t");
  EXPECT_EQ(outline.ncontours, 1);
  // An empty clipboard pastes nothing and is no error.
  clearnodes(clipoutline);
  EXPECT_EQ(run("PASTE"), actiondone);
}

TEST_F(Actions, MoveOnACompositeMovesThePoints) {
  for (const char *text :
       {"MOVE 10 0", "SET XMIN 10", "SELECTREGION -1 -1 101 101\nUSE SELECT\nMOVE 10 0"}) {
    SCOPED_TRACE(text);
    glyph(square);
    // A component is put on the square. Each of the three scripts clears it and moves the contour
    // points by 10.
    outline.ncomponents = 1;
    outline.comp[1].glyph = 3;
    outline.comp[1].flags = 0x0002;
    outline.cword[1] = 1;
    ASSERT_EQ(run(text), actiondone) << actionmessage;
    EXPECT_EQ(outline.ncomponents, 0);
    EXPECT_EQ(shape(outline), "(10,0)(10,100)(110,100)(110,0)");
  }
  glyph(square);
  // DECOMPOSE alone clears the component and leaves the points where they were.
  outline.ncomponents = 1;
  ASSERT_EQ(run("DECOMPOSE"), actiondone);
  EXPECT_EQ(outline.ncomponents, 0);
  EXPECT_EQ(shape(outline), "(0,0)(0,100)(100,100)(100,0)");
}

TEST_F(Actions, TrueTypeAtTheEnd) {
  // A cubic contour with curved segments becomes quadratic, even with moves after TRUETYPE.
  Contour k = closed(square);
  // These handles make the first segment curved.
  k[0].out = {0, 40};
  k[1].in = {0, -40};
  buildoutline(outline, {k}, true);
  outline.advancex = 200;
  // The conversion waits for the end of the run. The later MOVE works on the cubic outline, and
  // the result is quadratic with x = 5.
  ASSERT_EQ(run("TRUETYPE\nMOVE 5 0"), actiondone) << actionmessage;
  EXPECT_FALSE(outline.pscurves);
  EXPECT_TRUE(outlineok(outline));
  EXPECT_EQ(contourpoints(outline, 1).front().x, 5);
  // A conversion the point limit refuses is an error, not a success with cubic curves left.
  Contour big;
  // 6000 curved nodes are too many points for the conversion. The record stays cubic with its 6001
  // entries.
  for (int i = 0; i < 6000; ++i) big.push_back(Pt{i * 10, 0, pfnode, {-3, -20}, {3, 20}});
  big.push_back(big.front());
  buildoutline(outline, {big}, true);
  EXPECT_EQ(run("TRUETYPE"), actionrejected);
  EXPECT_EQ(actionmessage, "Too many points to convert to TrueType curves in t");
  EXPECT_TRUE(outline.pscurves);
  EXPECT_EQ(outline.ccount[1], 6001);
  // Transforms make the outline cubic; without TRUETYPE it stays so.
  glyph(square);
  // ROTATE 0 moves no point but still leaves the outline cubic.
  ASSERT_EQ(run("ROTATE 0"), actiondone);
  EXPECT_TRUE(outline.pscurves);
  // A nested TRUETYPE converts at the end of its own run.
  glyph(square, true);
  script("convert", "TRUETYPE");
  // Answers the box that SHOW [p2] opens after the nested run.
  ui::headless::queueanswer(1);
  ASSERT_EQ(run("DO convert\nSHOW [p2]"), actiondone);
  EXPECT_FALSE(outline.pscurves);
}

TEST_F(Actions, ShowTellsTheValue) {
  // One queued answer per SHOW box. The first value is [xmax*3] = 100 * 3 = 300.
  ui::headless::queueanswer(1);
  ui::headless::queueanswer(1);
  ASSERT_EQ(run("SHOW [xmax*3]\nSHOW -7"), actiondone);
  const auto &m = ui::headless::messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].text, "300");
  EXPECT_EQ(m[0].caption, "Show");
  EXPECT_EQ(m[1].text, "-7");
}

TEST_F(Actions, ScriptsOfAnyBytes) {
  // Command words, parameters and noise in random order: every run ends with a known code and
  // leaves a record that keeps its structure.
  const char *words[] = {"MOVE",
                         "STRETCH",
                         "ROTATE",
                         "SKEWX",
                         "SKEWY",
                         "REVERSE",
                         "COPY",
                         "PASTE",
                         "STROKE",
                         "SMOOTH",
                         "STRAIGHTEN",
                         "LOAD",
                         "x.gfs",
                         "COPYSELECT",
                         "CLEAR",
                         "USE",
                         "ALL",
                         "SELECT",
                         "CLIPBOARD",
                         "SET",
                         "XMIN",
                         "LSB",
                         "F1",
                         "SELECTREGION",
                         "ORIGIN",
                         "DECOMPOSE",
                         "TRUETYPE",
                         "DO",
                         "t",
                         "[aw/2]",
                         "[xmax*ymax-32768]",
                         "-32768",
                         "32767",
                         "[rand9]",
                         "\"q q\"",
                         "[1/0]",
                         "#",
                         ";",
                         "\t",
                         "\r",
                         "\n",
                         "\n",
                         "\n",
                         "\xff"};
  // The fixed seed makes the 150 scripts the same on every run, so any failure can be repeated.
  std::mt19937 random(3);
  for (int round = 0; round < 150; ++round) {
    std::string text;
    // Each script has 0 to 39 tokens, and about one in five is a random byte instead of a word.
    const int n = int(random() % 40);
    for (int i = 0; i < n; ++i) {
      text += (random() % 5 == 0) ? std::string(1, char(random() % 256))
                                  : words[random() % std::size(words)];
      text += ' ';
    }
    glyph(square);
    clearnodes(clipoutline);
    const std::int32_t code = run(text);
    // The allowed codes are those seen elsewhere in this file (0, 1, 10, 11, 18) and 2.
    EXPECT_TRUE(code == 0 || code == 1 || code == 2 || code == 10 || code == 11 || code == 18)
        << code;
    EXPECT_TRUE(outlineok(outline));
    EXPECT_TRUE(outlineok(clipoutline));
    // Resets the headless UI before the next round.
    ui::headless::reset();
  }
}

TEST_F(Actions, LoadFromAGlyphDataFile) {
  // A glyph set of three glyphs: the empty glyph, a square and a triangle.
  startfixturefont(tree.file("store"), 3);
  storesimpleglyph(1, {square});
  storesimpleglyph(2, {{{200, 0}, {250, 80}, {300, 0}}});
  ASSERT_TRUE(writegfsfile(tree.file("actions/set.gfs"), 0, 2, false));
  std::filesystem::create_directories(tree.file("actions/sub"));
  // The copies give a file in a sub-folder and one outside the actions folder, for the refused
  // relative and absolute paths below.
  std::filesystem::copy_file(tree.file("actions/set.gfs"), tree.file("actions/sub/other.gfs"));
  std::filesystem::copy_file(tree.file("actions/set.gfs"), tree.file("outside.gfs"));
  // A whole font whose glyph 2 holds itself: no glyph to take.
  putcompositerecord(2, {makecomponent(2, 0, 0, 0x0002)});
  ASSERT_TRUE(writegfsfile(tree.file("actions/loop.gfs"), 0, 2, true));
  // Saved to check that no LOAD leaves the working directory changed.
  const auto folder = std::filesystem::current_path();

  glyph({{0, 0}, {0, 10}, {10, 10}});
  // [1+1] selects glyph 2, the triangle, which replaces the edit outline, so xmin reads 200.
  ASSERT_EQ(run("LOAD set.gfs [1+1]\nSET F0 [xmin]\nSET F1 [aw]"), actiondone) << actionmessage;
  EXPECT_EQ(shape(outline), "(200,0)(250,80)(300,0)");
  EXPECT_TRUE(outline.pscurves);
  EXPECT_TRUE(outline.modified);
  EXPECT_EQ(actionvars.f[0], 200);
  EXPECT_EQ(actionvars.f[1], 600);
  // Into the clipboard, from a sub-folder, then pasted.
  glyph({{0, 0}, {0, 10}, {10, 10}});
  // A quoted name with a sub-folder. The square goes to the clipboard, and PASTE adds it after the
  // small triangle.
  ASSERT_EQ(run("USE CLIPBOARD\nLOAD \"sub/other.gfs\" 1\nPASTE"), actiondone) << actionmessage;
  EXPECT_EQ(shape(clipoutline), "(0,0)(0,100)(100,100)(100,0)");
  EXPECT_EQ(shape(outline), "(0,0)(0,10)(10,10)|(0,0)(0,100)(100,100)(100,0)");
  EXPECT_EQ(clipboardused, 1);

  struct Case {
    const char *script;
    std::string message;
  } cases[] = {
      {"LOAD set.gfs 3", "2 Unable to LOAD gfs: line #1 of t\n\rError #2 in set.gfs"},
      {"LOAD set.gfs -1", "2 Unable to LOAD gfs: line #1 of t\n\rError #2 in set.gfs"},
      {"LOAD missing.gfs 0", "1 Unable to LOAD gfs: line #1 of t\n\rError #1 in missing.gfs"},
      {"LOAD t.atn 0", "1 Unable to LOAD gfs: line #1 of t\n\rError #1 in t.atn"},
      {"LOAD ../outside.gfs 0", "1 Unable to LOAD gfs: line #1 of t\n\rError #1 in ../outside.gfs"},
      {"LOAD sub 0", "1 Unable to LOAD gfs: line #1 of t\n\rError #1 in sub"},
      {"LOAD loop.gfs 2", "3 Unable to LOAD gfs: line #1 of t\n\rError #3 in loop.gfs"},
      {"LOAD set.gfs", "Invalid LOAD parameter: line #1 of t"},
      {"LOAD set.gfs one", "Invalid LOAD parameter: line #1 of t"},
  };
  // Each failure keeps the square. The message starts with the error number and names the file as
  // written. Index 3 or -1 in a three-glyph set is error 2, and a missing, non-gfs, outside or
  // folder name is error 1.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    glyph(square);
    EXPECT_EQ(run(c.script), actionrejected);
    EXPECT_EQ(actionmessage, c.message);
    EXPECT_EQ(shape(outline), "(0,0)(0,100)(100,100)(100,0)");
  }
  const std::string absolute = "LOAD " + tree.file("outside.gfs") + " 1";
  // An absolute path outside the actions folder is refused like the relative one.
  EXPECT_EQ(run(absolute), actionrejected);
  EXPECT_EQ(std::filesystem::current_path(), folder);
}

TEST_F(Actions, StrokeSmoothAndStraighten) {
  // Unlike closed(), this adds no closing repeat and gives each point Pt's default flag.
  auto open = [](const Pts &pts) {
    Contour k;
    for (const TPoint &p : pts) k.push_back(Pt{p.x, p.y});
    return k;
  };
  // An open line of length 100 stroked 20 wide: a closed rectangle around it (starting on the
  // left of the direction of travel), cubic.
  buildoutline(outline, {open({{0, 0}, {100, 0}})});
  // The rectangle is 20 high, so ymax - ymin read after STROKE is 20.
  ASSERT_EQ(run("STROKE 20\nSET F0 [ymax-ymin]"), actiondone) << actionmessage;
  EXPECT_EQ(shape(outline), "(0,10)(100,10)(100,-10)(0,-10)");
  EXPECT_TRUE(contourclosed(outline, 1));
  EXPECT_TRUE(outline.pscurves);
  EXPECT_EQ(actionvars.f[0], 20);
  // Only the selected contour; on the clipboard; on a composite's contours.
  buildoutline(outline, {open({{0, 0}, {100, 0}}), open({{0, 500}, {100, 500}})});
  // The region catches only the line at y 500, which becomes 490..510. The line at y 0 stays open.
  ASSERT_EQ(run("SELECTREGION -1 499 101 501\nUSE SELECT\nSTROKE 20"), actiondone);
  EXPECT_EQ(shape(outline), "(0,0)(100,0)|(0,510)(100,510)(100,490)(0,490)");
  glyph(square);
  buildoutline(clipoutline, {open({{0, 0}, {0, 100}})});
  // A negative width flips the side the stroke starts on. The line (0,0)..(0,100) starts at (20,0)
  // and spans x -20..20.
  ASSERT_EQ(run("USE CLIPBOARD\nSTROKE -40"), actiondone);
  EXPECT_EQ(shape(clipoutline), "(20,0)(20,100)(-20,100)(-20,0)");
  EXPECT_EQ(shape(outline), "(0,0)(0,100)(100,100)(100,0)");
  buildoutline(outline, {open({{0, 0}, {100, 0}})});
  outline.ncomponents = 1;
  // As with MOVE, the component count drops to 0 and the contour is stroked.
  ASSERT_EQ(run("STROKE 20"), actiondone);
  EXPECT_EQ(outline.ncomponents, 0);
  EXPECT_EQ(shape(outline), "(0,10)(100,10)(100,-10)(0,-10)");
  // A stroke the point limit refuses is an error, the outline as it was.
  Pts many;
  for (int i = 0; i < 8001; ++i) many.push_back({(i % 2) * 10, i * 4});
  buildoutline(outline, {open(many)});
  EXPECT_EQ(run("MOVE 1 0\nSTROKE 20"), actionunknown);
  EXPECT_EQ(actionmessage, "Invalid STROKE parameter: line #2 of t");
  EXPECT_EQ(outline.ccount[1], 8001);
  EXPECT_EQ(outline.pt[1].x, 1);

  // Smoothing: the middle of three nodes gets handles along the line; the ends stay.
  buildoutline(outline, {open({{0, 0}, {100, 0}, {200, 0}})}, true);
  ASSERT_EQ(run("SMOOTH"), actiondone) << actionmessage;
  // The middle node gets handles of +38 and -38 in x, while end node 1 keeps a zero handle.
  EXPECT_EQ(outline.pt2[2].x, 38);
  EXPECT_EQ(outline.pt3[2].x, -38);
  EXPECT_EQ(outline.pt2[1].x, 0);
  EXPECT_TRUE(outline.pflag[2] & pfsmooth);
  // With SELECT only the nodes whose control point is selected count.
  buildoutline(outline, {open({{0, 0}, {100, 0}, {200, 0}})}, true);
  // No SELECTREGION ran, so nothing counts and node 2 keeps zero handles.
  ASSERT_EQ(run("USE SELECT\nSMOOTH"), actiondone);
  EXPECT_EQ(outline.pt2[2].x, 0);

  // Straightening makes every segment a line.
  Contour curved = closed(square);
  curved[0].out = {0, 40};
  curved[1].in = {0, -40};
  curved[1].out = {30, 0};
  buildoutline(outline, {curved}, true);
  ASSERT_EQ(run("STRAIGHTEN"), actiondone) << actionmessage;
  // Entries 1 to 5 are the four corners and the closing repeat.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(iszero(outline.pt2[i]) && iszero(outline.pt3[i])) << i;
    EXPECT_TRUE(outline.pflag[i] & pfnode) << i;
  }
  // In TrueType points mode every control point becomes an on-curve point: refused at the limit.
  Contour ctrl;
  // Each of the 8001 points is flagged pfctrl and carries one more position, so making them all
  // on-curve would pass the limit, and the record stays at 8001.
  for (int i = 0; i < 8001; ++i)
    ctrl.push_back(Pt{i * 4, 0, pfnode | pfctrl, {}, {}, {i * 4 + 2, 5}});
  buildoutline(outline, {ctrl});
  actionselection = 2;
  script("t", "STRAIGHTEN");
  actionselection = 2;
  EXPECT_EQ(runaction(outline, "t", 1), actionrejected);
  EXPECT_EQ(actionmessage, "Invalid STRAIGHTEN parameter: line #1 of t");
  EXPECT_EQ(outline.ccount[1], 8001);
}
