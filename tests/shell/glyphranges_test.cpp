// Operations over glyph ranges with the main window started: the conversions of the whole font
// (composites and quadratic glyphs left alone, a cancel after glyph k), the undo rule, duplicates,
// and transfers from an external glyph list written by the glyph data file writer (append, map,
// replace, merge, stale entries, a missing file, a full font). Headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "fontfiles/gfsfile.h"
#include "glyphfixture.h"
#include "mainwindowfixture.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/messagebox.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "shell/dialogs/exchange.h"
#include "shell/glyphcommands.h"
#include "shell/glyphranges.h"
#include "shell/mapselection.h"
#include "shell/menustates.h"
#include "shell/progress.h"
#include "shell/vornmain.h"

using ui::headless::messages;
using ui::headless::queueanswer;

namespace {

using Points = std::vector<std::pair<int, int>>;
using Contours = std::vector<Points>;

const std::vector<std::vector<TPoint>> square{{{0, 0}, {0, 100}, {100, 100}, {100, 0}}};
const std::vector<std::vector<TPoint>> triangle{{{200, 0}, {250, 80}, {300, 0}}};
const std::vector<std::vector<TPoint>> bar{{{0, 0}, {0, 10}, {500, 10}, {500, 0}}};

// The contours of glyph ID id as stored (closing points left out).
Contours stored(std::uint16_t id) {
  static Tnodes rec;  // half a megabyte: static
  static Tempglyph form;
  loadglyph(rec, form, id, false);
  Contours out;
  for (int c = 1; c <= rec.ncontours; ++c) {
    out.emplace_back();
    for (TPoint p : contourpoints(rec, c)) out.back().emplace_back(p.x, p.y);
  }
  return out;
}

Contours of(const std::vector<std::vector<TPoint>> &shape) {
  Contours out;
  for (const auto &c : shape) {
    out.emplace_back();
    for (TPoint p : c) out.back().emplace_back(p.x, p.y);
  }
  return out;
}

Contours joined(Contours a, const Contours &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class GlyphRanges : public MainWindowFixture {
 protected:
  // Eight glyphs: 4 a quadratic square (U+0041), 5 a cubic triangle (U+0042), 6 a composite of
  // both (U+00C5), 7 a cubic square without a code.
  void buildfont() {
    startfont(8);
    storesimpleglyph(4, square);
    storesimpleglyph(5, triangle, true);
    storecompositeglyph(6, {{4}, {5}});
    storesimpleglyph(7, square, true);
    assigncode(4, 0x41);
    assigncode(5, 0x42);
    assigncode(6, 0xC5);
    openfont();
  }
  std::vector<std::string> records() {
    std::vector<std::string> r;
    for (std::uint16_t id = 0; id < numglyphs; ++id) r.push_back(glyphrecordbytes(id));
    return r;
  }
  void convert(int item, int answer) {
    queueanswer(answer);
    hwindow->menuitems[item]->click();
  }
};

}  // namespace

TEST_F(GlyphRanges, ConvertingToPostScriptCurvesStoresEveryGlyphCubic) {
  buildfont();
  fontInfo.tableKeepFlags[keephinting] = keepall;
  const std::vector<std::string> before = records();
  convert(miConvertps, idNo);
  EXPECT_EQ(records(), before);
  EXPECT_EQ(fontformat, formattruetype);

  convert(miConvertps, idYes);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1].text, convertquestion);
  EXPECT_EQ(messages()[1].caption, "Attention");
  EXPECT_EQ(fontformat, formatcff);
  EXPECT_EQ(fontInfo.tableKeepFlags[keephinting], 0);
  for (std::uint16_t id : {4, 5, 7}) EXPECT_EQ(glyphrecordbytes(id)[0], char(recordcubic)) << id;
  EXPECT_TRUE(iscompositeglyph(6));
  EXPECT_EQ(stored(4), of(square));
  EXPECT_EQ(stored(5), of(triangle));
  // The window is gone, the status text cleared, the menus back, the last glyph current, the
  // Select tool chosen (the read-out cleared).
  EXPECT_EQ(Thprogress, nullptr);
  EXPECT_EQ(paneltext(2), " ");
  EXPECT_EQ(curtool, toolselect);
  EXPECT_TRUE(menustate[miConverttt].enabled);
  EXPECT_TRUE(hwindow->enabled());
  EXPECT_EQ(curglyph, 8);
  EXPECT_TRUE(outline.pscurves);
}

TEST_F(GlyphRanges, ConvertingToTrueTypeLeavesCompositesAndQuadraticGlyphsAlone) {
  buildfont();
  const std::vector<std::string> before = records();
  convert(miConverttt, idYes);
  EXPECT_EQ(fontformat, formattruetype);
  EXPECT_EQ(pointmode, 2);
  const std::vector<std::string> after = records();
  for (std::uint16_t id : {0, 1, 2, 3, 4, 6}) EXPECT_EQ(after[id], before[id]) << id;
  for (std::uint16_t id : {5, 7}) EXPECT_EQ(after[id][0], char(recordquadratic)) << id;
  EXPECT_EQ(stored(5), of(triangle));
  EXPECT_EQ(stored(7), of(square));
  EXPECT_FALSE(anycubicglyph());
}

TEST_F(GlyphRanges, ClosingTheProgressWindowStopsAfterTheGlyphUnderWay) {
  startfont(8);
  for (std::uint16_t id = 0; id < 8; ++id) storesimpleglyph(id, square);
  openfont();
  const std::vector<std::string> before = records();
  // The user closes the window while glyph number 3 is shown: its bar stands at 2 x 100 / 7.
  int closes = 0;
  ui::headless::setuserinput([&] {
    if (Thprogress && Thprogress->hProgressBar->position() == 29 && !closes++) Thprogress->close();
  });
  convert(miConvertps, idYes);
  ui::headless::setuserinput(nullptr);
  EXPECT_EQ(closes, 1);
  const std::vector<std::string> after = records();
  for (std::uint16_t id = 0; id < 8; ++id) {
    if (id < 3)
      EXPECT_EQ(after[id][0], char(recordcubic)) << id;
    else
      EXPECT_EQ(after[id], before[id]) << id;
  }
  EXPECT_EQ(Thprogress, nullptr);
  EXPECT_EQ(curglyph, 3);
}

TEST_F(GlyphRanges, ARangeOfOneGlyphKeepsTheHistory) {
  for (std::uint16_t count : {1, 2}) {
    SCOPED_TRACE(count);
    startfont(count);
    storesimpleglyph(0, square);
    openfont();
    beginedit();
    batchglyphs(batchtocubic, "Converting...");
    EXPECT_EQ(undocount(), count == 1 ? 1 : 0);
  }
}

TEST_F(GlyphRanges, DuplicatesAreUnmappedCopiesAtTheEnd) {
  buildfont();
  actiondata.rangefrom = 4;
  actiondata.rangeto = 6;
  beginedit();
  batchglyphs(batchduplicate, "Duplicating glyphs...");
  ASSERT_EQ(numglyphs, 11);
  EXPECT_EQ(stored(8), of(square));
  EXPECT_EQ(stored(9), of(triangle));
  EXPECT_TRUE(iscompositeglyph(10));
  for (std::uint16_t id : {8, 9, 10}) EXPECT_EQ(anycodeforglyph(id), 0u) << id;
  EXPECT_EQ(curglyph, 11);
  EXPECT_EQ(undocount(), 0);

  // A full font: the first append stops the run with the message.
  numglyphs = maxglyphs;
  queueanswer(idOK);
  batchglyphs(batchduplicate, "Duplicating glyphs...");
  EXPECT_EQ(numglyphs, maxglyphs);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, fontfullmessage);
  EXPECT_EQ(Thprogress, nullptr);
  numglyphs = 11;
}

TEST_F(GlyphRanges, TransfersFromAnExternalGlyphList) {
  // The list: the fixture font as a complete glyph data file (entries 4, 5 and 6 with the codes
  // U+0041, U+0042 and U+00C5, entry 7 without one).
  buildfont();
  const std::string list = tree.file("font.gfs");
  ASSERT_TRUE(writegfsfile(list, 0, 7, true));
  const Contours composite = joined(of(square), of(triangle));
  struct Run {
    std::int32_t op;
    std::uint8_t merge;
    std::int32_t first, last;  // selected rows, from 1 (entry + 1)
  };
  enum class Tfile { kept, shrunk, missing };
  struct Case {
    const char *what;
    std::vector<Run> runs;
    Tfile file;
    std::uint16_t count;  // glyphs afterwards
    std::vector<std::pair<std::uint16_t, Contours>> glyphs;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> codes;
  };
  const Case cases[] = {
      {"append", {{batchtransfer, 0, 5, 6}}, Tfile::kept, 10,
       {{8, of(square)}, {9, of(triangle)}}, {{0x41, 4}, {0x42, 5}}},
      {"map, replace and append", {{batchtransfermap, 0, 6, 8}}, Tfile::kept, 10,
       {{5, of(triangle)}, {8, composite}, {9, of(square)}}, {{0x42, 5}, {0xC5, 8}}},
      {"merge", {{batchtransfermap, 1, 5, 5}}, Tfile::kept, 8,
       {{4, joined(of(square), of(square))}}, {{0x41, 4}}},
      // A composite keeps its own contours (glyph 5 is a bar by now) beside the merged ones: it is
      // no composite any more.
      {"merge into a composite", {{batchtransfermap, 1, 7, 7}}, Tfile::kept, 8,
       {{6, joined(joined(of(square), of(bar)), composite)}}, {{0xC5, 6}}},
      // Rows past the list's end read nothing: the code read before must not replace glyph 5.
      {"rows past the end", {{batchtransfermap, 0, 6, 6}, {batchtransfermap, 0, 9, 10}},
       Tfile::kept, 8, {{5, of(triangle)}}, {{0x42, 5}}},
      // The file now holds two entries (glyphs 4 and 5) where the list counted eight.
      {"file shrunk since", {{batchtransfermap, 0, 2, 4}}, Tfile::shrunk, 8,
       {{5, of(triangle)}}, {{0x42, 5}}},
      {"file gone", {{batchtransfer, 0, 5, 6}, {batchtransfermap, 0, 6, 6}}, Tfile::missing, 8,
       {{5, of(bar)}}, {{0x42, 5}}},
  };
  const std::string shrunk = tree.file("two.gfs");
  ASSERT_TRUE(writegfsfile(shrunk, 4, 5, false));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    buildfont();
    // The font changed since: glyph 5 holds a bar, and U+00C5 is no longer mapped unless the
    // merge goes into the composite.
    storesimpleglyph(5, bar);
    if (c.count != 8 || c.runs[0].first != 7) assigncode(0, 0xC5);
    scripts.nglyphlists = 1;
    scripts.glyphlists[1] = Tsglyphlist{"font.gfs", 8, list};
    if (c.file == Tfile::shrunk) scripts.glyphlists[1].filename = shrunk;
    if (c.file == Tfile::missing) scripts.glyphlists[1].filename = tree.file("gone.gfs");
    mapblock = 2;
    for (const Run &r : c.runs) {
      mergetransfer = r.merge;
      selstart = r.first;
      selend = r.last;
      beginedit();
      batchglyphs(r.op, "Transferring glyphs...");
      EXPECT_EQ(undocount(), 0);
    }
    EXPECT_EQ(numglyphs, c.count);
    for (const auto &[id, contours] : c.glyphs) EXPECT_EQ(stored(id), contours) << id;
    for (const auto &[code, id] : c.codes) EXPECT_EQ(glyphforanycode(code), id) << code;
    EXPECT_TRUE(messages().empty());
  }
}

TEST_F(GlyphRanges, NothingWithoutAFont) {
  buildfont();
  setfontopen(false);
  const std::vector<std::string> before = records();
  batchglyphs(batchtocubic, "Converting...");
  EXPECT_EQ(records(), before);
  EXPECT_EQ(Thprogress, nullptr);
}
