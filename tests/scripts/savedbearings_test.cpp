// SET LSB on glyphs of a TrueType and of a CFF font saved as .otf: every glyph's left side
// bearing is the xMin of its outline as written, the box fontTools' control-box pen and
// HarfBuzz report (the points and handle ends of the charstring); SET LSB 50 gives 50 where the
// glyph's leftmost point is a node of both forms; a closed contour of two points, which the save
// drops, places nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/currentglyph.h"
#include "fontfiles/cffwriter.h"
#include "fontfiles/fontio.h"
#include "fontfiles/sfntreader.h"
#include "fontfiles/sfntwriter.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/glyphstore.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "scripts/actions.h"
#include "testsupport.h"

namespace {

// A closed contour of two points (one point drawn twice) appended to the edit buffer.
void addstraypoint(TPoint p) {
  const int c = outline.ncontours + 1, first = lastslot(outline) + 1;
  for (int i = first; i <= first + 1; ++i) {
    outline.pt[i] = p;
    outline.pt2[i] = outline.pt3[i] = outline.pt4[i] = TPoint{0, 0};
    outline.pflag[i] = pfnode;
    outline.phint[i] = 0;
  }
  outline.cstart[c] = static_cast<std::uint16_t>(first);
  outline.ccount[c] = 2;
  outline.ncontours = static_cast<std::uint16_t>(c);
  setnpoints(outline, first + 1);
}

// fontTools: "name xmin lsb" for every glyph that draws something whose control box does not
// start at its bearing, then "ok"; after it "code lsb xbearing" for each character, the
// bearing HarfBuzz reports beside hmtx's.
std::string judge(const TempTree &tree, const std::string &path, const std::string &text) {
  const std::string script = R"(import subprocess, sys
from fontTools.ttLib import TTFont
from fontTools.pens.boundsPen import ControlBoundsPen
f = TTFont(sys.argv[1])
gs = f.getGlyphSet()
hmtx = f["hmtx"]
for name in f.getGlyphOrder():
    pen = ControlBoundsPen(gs)
    gs[name].draw(pen)
    if pen.bounds and pen.bounds[0] != hmtx[name][1]:
        print(name, pen.bounds[0], hmtx[name][1])
print("ok")
cmap = f.getBestCmap()
for ch in sys.argv[2]:
    out = subprocess.run(["hb-shape", "--show-extents", "--no-glyph-names", "--no-positions",
                          sys.argv[1], ch], capture_output=True, text=True).stdout
    print(ch, hmtx[cmap[ord(ch)]][1], out.split("<")[1].split(",")[0])
)";
  tree.write("judge.py", script);
  int status = 0;
  return runcommand(
      "/usr/bin/python3 '" + tree.file("judge.py") + "' '" + path + "' '" + text + "' 2>&1",
      status);
}

class SavedBearings : public ::testing::Test {
 protected:
  void SetUp() override {
    resetallstate();
    usesourceencodingdata();
    ASSERT_TRUE(initglyphstore(tree.path()));
    installcffwriter();
    actiondatafolder = tree.path();
    std::filesystem::create_directories(tree.file("actions"));
    tree.write("actions/lsb.atn", "SET LSB 50\n");
  }
  void TearDown() override {
    EXPECT_TRUE(ui::headless::exceptions().empty());
    resetallstate();
  }
  // Opens the font, sets LSB 50 on the glyph of each character (the first one also holding a
  // stray point 178 units left of it), saves it as .otf and returns the judge's report.
  std::string run(const std::string &font, const std::string &text) {
    if (!std::filesystem::exists(font)) return "missing " + font;
    if (!openfont(font, 0)) return "not opened";
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::uint16_t id = glyphforcode(std::uint8_t(text[i]));
      if (id == 0) return "no glyph for " + text.substr(i, 1);
      loadglyph(outline, glyphbuf, id, true);
      if (i == 0) addstraypoint(TPoint{savedbounds(outline, outline.pscurves).left - 178, 300});
      if (runaction(outline, "lsb", 1) != actiondone) return actionmessage;
      outline.modified = true;
      commitoutline(outline, id + 1);
    }
    saveascff = 1;
    const std::string path = tree.file("out.otf");
    if (savefont(path, false, false) != Tsaveresult::written) return "not saved: " + failcause;
    return judge(tree, path, text);
  }
  TempTree tree;
};

}  // namespace

TEST_F(SavedBearings, EveryBearingIsTheOutlinesXMinAsWritten) {
  struct Case {
    const char *font, *text, *report;
  } cases[] = {
      // From TrueType curves: the charstring's handles stand inside the quadratic control points,
      // so where those were a glyph's leftmost ("o") its bearing follows the curve as written.
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "lHo", nullptr},
      {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", "lHo",
       "ok\nl 50 50\nH 50 50\no 50 50\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.font);
    const std::string report = run(c.font, c.text);
    if (c.report) {
      EXPECT_EQ(report, c.report);
      continue;
    }
    // Every glyph agrees; l and H are at 50; o's bearing is HarfBuzz's.
    ASSERT_EQ(report.substr(0, 3), "ok\n") << report;
    EXPECT_EQ(report.substr(3, 16), "l 50 50\nH 50 50\n") << report;
    const std::string o = report.substr(19);
    ASSERT_EQ(o.substr(0, 2), "o ") << report;
    const std::size_t blank = o.find(' ', 2);
    EXPECT_EQ(o.substr(2, blank - 2) + "\n", o.substr(blank + 1)) << report;
  }
}
