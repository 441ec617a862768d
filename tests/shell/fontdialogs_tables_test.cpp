// Gasp hinting, Font options and OpenType on the headless widget set: the gasp rows, sorting and
// merging, the final range and the keep flag; keep-flag transitions; the feature list, its order
// and what OK stores.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fontdialogs.h"
#include "fontfiles/featurestore.h"
#include "model/tables.h"
#include "shell/dialogs/dlg_fontoptions.h"
#include "shell/dialogs/dlg_gasp.h"
#include "shell/dialogs/dlg_info.h"
#include "shell/dialogs/dlg_opentype.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/folders.h"

using ui::headless::messages;
using ui::headless::queueanswer;

namespace {

// One gasp range as these tests compare it: the upper size in ppem and the behaviour bits; the
// defaulted equality lets whole vectors of ranges be checked with one EXPECT_EQ.
struct Range {
  std::uint16_t max, behaviour;
  bool operator==(const Range &) const = default;
};

// Fills the table from slot 1 upward, leaving slot 0 alone; for example {{8, 2}, {16, 1}} gives
// numRanges 2, ranges[1] = {8, 2} and ranges[2] = {16, 1}.
void setgasp(Tgasp &g, const std::vector<Range> &ranges) {
  g.numRanges = static_cast<std::uint16_t>(ranges.size());
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    g.ranges[i + 1].rangeMaxPPEM = ranges[i].max;
    g.ranges[i + 1].rangeGaspBehavior = ranges[i].behaviour;
  }
}

// Reads back slots 1 to numRanges, the reverse of setgasp, so a table written by one and read by
// the other compares equal.
std::vector<Range> gaspranges(const Tgasp &g) {
  std::vector<Range> r;
  for (std::uint16_t i = 1; i <= g.numRanges; ++i) r.push_back({g.ranges[i].rangeMaxPPEM, g.ranges[i].rangeGaspBehavior});
  return r;
}

// Adds a range through the dialog's controls.
void addrange(Tform_gasp &d, const char *ppem, int entry, int range) {
  // The size is typed first and both lists are set before Add is clicked. In these tests the entry
  // index gives the low two bits and the range index is shifted left by two, so entry 1 with range
  // 2 gives 1 | 8 = 9.
  typeinto(d.d_gsppem, ppem);
  d.d_gsentry->widgetitemindex(entry);
  d.d_gsrange->widgetitemindex(range);
  d.d_gsadd->click();
}

}  // namespace

// Plain functions with no dialog, so no fixture is used.
TEST(GaspRanges, RowsAndSorting) {
  struct Row {
    int low, high;
    std::uint16_t behaviour;
    const char *text;
  } rows[] = {
      {0, 8, 2, "0-8       GRAYSCALE        NOTHING"},
      {9, 16, 1 | 4, "9-16      GRIDFIT          GRIDFIT"},
      {17, 65535, 3 | 12, "17-65535  GRAY/GRIDFIT     SMOOTHING/GRIDFIT"},
      // A bound part longer than 10 characters is not cut; bits above 3 show nothing.
      {10000, 65535, 0xFFF8, "10000-65535NOTHING         SMOOTHING"},
  };
  // The bound part is padded to 10 columns and the first name to 17; bits 0 and 1 pick the first
  // name and bits 2 and 3 the second. For example, 0xFFF8 & 3 = 0 gives NOTHING and 0xFFF8 & 12 =
  // 8 gives SMOOTHING.
  for (const Row &r : rows) EXPECT_EQ(gasprowtext(r.low, r.high, r.behaviour), r.text);

  struct Case {
    std::vector<Range> in, out;
  } cases[] = {
      {{}, {}},
      {{{16, 1}, {8, 2}}, {{8, 2}, {16, 1}}},
      // The last range's size already there: the older range takes its behaviour.
      {{{8, 2}, {65535, 1}, {8, 1}}, {{8, 1}, {65535, 1}}},
      // Other equal sizes (as a font may hold them) merge by OR.
      {{{8, 2}, {8, 1}, {20, 4}}, {{8, 3}, {20, 4}}},
      // Size 0 sorts after all others.
      {{{0, 2}, {65535, 1}, {9, 8}}, {{9, 8}, {65535, 1}, {0, 2}}},
      {{{30, 1}, {20, 2}, {10, 4}, {20, 8}}, {{10, 4}, {20, 8}, {30, 1}}},
  };
  // Each case sorts a zeroed table. In the last case the final range {20, 8} repeats size 20, so
  // the older 20 takes 8 rather than 2 | 8.
  for (const Case &c : cases) {
    Tgasp g{};
    setgasp(g, c.in);
    sortgaspranges(g);
    EXPECT_EQ(gaspranges(g), c.out);
  }
}

TEST_F(FontDialogTest, GaspDialog) {
  // Starts with no gasp table kept, so OK has to switch the flag on.
  fontInfo.tableKeepFlags[keepgasp] = 0;
  rundialog<Tform_gasp>(showgaspdialog, [](Tform_gasp &d) {
    EXPECT_EQ(d.caption(), "Gasp hinting");
    EXPECT_TRUE(d.d_gasp->fixedpitch());
    EXPECT_EQ(d.d_gsentry->itemindex(), 0);
    EXPECT_EQ(d.d_gsrange->itemindex(), 0);
    EXPECT_EQ(d.d_gsppem->text(), "");
    addrange(d, "8", 2, 0);
    addrange(d, "16", 1, 0);
    EXPECT_EQ(d.d_gasp->items(), (std::vector<std::string>{"0-8       GRAYSCALE        NOTHING",
                                                          "9-16      GRIDFIT          NOTHING"}));
    d.IDOk->click();
  });
  // OK adds a closing range that reaches 65535, here with behaviour 1, after the two ranges that
  // were typed.
  EXPECT_EQ(gaspranges(gaspTable), (std::vector<Range>{{8, 2}, {16, 1}, {65535, 1}}));
  EXPECT_EQ(gaspTable.version, 0);
  EXPECT_EQ(fontInfo.tableKeepFlags[keepgasp], keepall);

  // An existing size takes the new behaviour; 65535 typed ends the table, so OK adds nothing.
  rundialog<Tform_gasp>(showgaspdialog, [](Tform_gasp &d) {
    // A reopened dialog starts with no row selected.
    EXPECT_EQ(d.d_gasp->itemindex(), -1);
    // Size 8 already exists, so no row is added and the range becomes 3 | 12 = 15; the count stays
    // at three rows (8, 16, 65535).
    addrange(d, "8", 3, 3);
    EXPECT_EQ(d.d_gasp->count(), 3);
    addrange(d, "65535", 1, 2);
    d.IDOk->click();
  });
  EXPECT_EQ(gaspranges(gaspTable), (std::vector<Range>{{8, 15}, {16, 1}, {65535, 9}}));

  // Refused sizes add nothing; Delete needs a row; Cancel keeps the table.
  rundialog<Tform_gasp>(showgaspdialog, [](Tform_gasp &d) {
    // Each refused size gives one "Number out of range" box, which queueanswer closes, and adds no
    // row.
    for (const char *bad : {"0", "", "x", "65536"}) {
      std::size_t shown = messages().size();
      queueanswer(ui::IDOK);
      addrange(d, bad, 0, 0);
      EXPECT_EQ(messages().size(), shown + 1) << bad;
      EXPECT_EQ(lastmessage(), "Number out of range") << bad;
    }
    // gaspcopy is the dialog's working table. Delete with no row selected leaves it at three
    // ranges.
    EXPECT_EQ(gaspcopy.numRanges, 3);
    d.d_gsdelete->click();
    EXPECT_EQ(gaspcopy.numRanges, 3);
    // Deleting row 1 removes the 16 range and clears the selection again.
    d.d_gasp->widgetitemindex(1);
    d.d_gsdelete->click();
    EXPECT_EQ(gaspranges(gaspcopy), (std::vector<Range>{{8, 15}, {65535, 9}}));
    EXPECT_EQ(d.d_gasp->itemindex(), -1);
    d.IDCancel->click();
  });
  // Cancel drops the deletion, so gaspTable keeps its three ranges.
  EXPECT_EQ(gaspTable.numRanges, 3);

  // Every range deleted, then OK: no gasp table is written.
  rundialog<Tform_gasp>(showgaspdialog, [](Tform_gasp &d) {
    // Each delete clears the selection, so row 0 has to be selected again on every pass.
    while (d.d_gasp->count() > 0) {
      d.d_gasp->widgetitemindex(0);
      d.d_gsdelete->click();
    }
    d.IDOk->click();
  });
  // With no ranges, OK stores an empty table and clears the keep flag.
  EXPECT_EQ(gaspTable.numRanges, 0);
  EXPECT_EQ(fontInfo.tableKeepFlags[keepgasp], 0);
}

TEST_F(FontDialogTest, GaspLimits) {
  // New ranges take the lists' bits only, whatever the copy holds in other words.
  setgasp(gaspTable, {{20, 0xFFF0}, {65535, 0xFF01}});
  fontInfo.tableKeepFlags[keepgasp] = keeppresent;
  rundialog<Tform_gasp>(showgaspdialog, [](Tform_gasp &d) {
    addrange(d, "10", 1, 1);
    addrange(d, "12", 2, 3);
    d.IDOk->click();
  });
  EXPECT_EQ(gaspranges(gaspTable), (std::vector<Range>{{10, 5}, {12, 14}, {20, 0xFFF0}, {65535, 0xFF01}}));
  EXPECT_EQ(fontInfo.tableKeepFlags[keepgasp], keepall);

  // 254 ranges: Add is ignored.
  std::vector<Range> many;
  // Sizes 1 to 254 all have behaviour 1, and none of them reaches 65535.
  for (std::uint16_t i = 1; i <= 254; ++i) many.push_back({i, 1});
  setgasp(gaspTable, many);
  rundialog<Tform_gasp>(showgaspdialog, [](Tform_gasp &d) {
    addrange(d, "300", 0, 0);
    EXPECT_EQ(gaspcopy.numRanges, 254);
    d.IDOk->click();
  });
  // At 254 ranges Add adds nothing, but OK still appends the closing 65535 range, giving 255, the
  // most this table holds.
  EXPECT_EQ(gaspTable.numRanges, 255);
  EXPECT_EQ(gaspTable.ranges[255].rangeMaxPPEM, 65535);

  // A full table that does not end at 65535: its last range is made to reach the end (there is
  // no room for another).
  many.push_back({255, 2});
  // Now 255 ranges end at 255, so OK raises that range's size to 65535 and keeps its behaviour 2
  // instead of adding a range.
  setgasp(gaspTable, many);
  rundialog<Tform_gasp>(showgaspdialog, [](Tform_gasp &d) { d.IDOk->click(); });
  EXPECT_EQ(gaspTable.numRanges, 255);
  EXPECT_EQ((Range{gaspTable.ranges[255].rangeMaxPPEM, gaspTable.ranges[255].rangeGaspBehavior}),
            (Range{65535, 2}));
  // A count past the table (a damaged record) is read as the table's size.
  gaspTable.numRanges = 4000;
  // With a count of 4000 the list shows only 255 rows.
  rundialog<Tform_gasp>(showgaspdialog, [](Tform_gasp &d) { EXPECT_EQ(d.d_gasp->count(), 255); });
}

TEST_F(FontDialogTest, FontOptionsKeepFlags) {
  struct Case {
    std::uint8_t flag;
    bool enabled, checked;
    bool click;
    std::uint8_t after;
  } cases[] = {
      {0, false, false, false, 0}, {0, false, false, true, 0},  // disabled: a click does nothing
      {2, true, false, false, 2},  {2, true, false, true, 3},
      {3, true, true, false, 3},   {3, true, true, true, 2},
      {1, true, false, false, 0},  {1, true, false, true, 3},
  };
  for (const Case &c : cases) {
    // The trace value is the flag times ten plus the click, so 31 means flag 3 with every box
    // clicked.
    SCOPED_TRACE(int(c.flag) * 10 + c.click);
    // The first seven table flags and hdmxkeep get the same value, one for each of the eight
    // boxes.
    for (int i = 0; i < 7; ++i) fontInfo.tableKeepFlags[i] = c.flag;
    fontInfo.hdmxkeep = c.flag;
    rundialog<Tform_fontoptions>(showfontoptionsdialog, [&](Tform_fontoptions &d) {
      for (ui::CheckBox *b : {d.d_Rhint, d.d_Rgasp, d.d_Rbits, d.d_Rkern, d.d_Rpcl, d.d_Rvdmx,
                              d.d_Rvert, d.d_Rhmet}) {
        EXPECT_EQ(b->enabled(), c.enabled) << b->name;
        EXPECT_EQ(b->checked(), c.checked) << b->name;
        if (c.click) b->click();
      }
      d.IDOk->click();
    });
    // In these cases a click moves 2 to 3, 3 to 2 and 1 to 3; flag 1 shows unticked, and OK
    // without a click turns it into 0.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(fontInfo.tableKeepFlags[i], c.after) << i;
    EXPECT_EQ(fontInfo.hdmxkeep, c.after);
  }
  // A kerning box clicked and then cancelled must leave the stored 3 as it was.
  fontInfo.tableKeepFlags[keepkerning] = 3;
  rundialog<Tform_fontoptions>(showfontoptionsdialog, [](Tform_fontoptions &d) {
    d.d_Rkern->click();
    d.IDCancel->click();
  });
  EXPECT_EQ(fontInfo.tableKeepFlags[keepkerning], 3);

  // The OpenType box.
  struct Layout {
    std::uint8_t layoutkeep, featureoption;
    int files;
    bool enabled, checked;
    std::uint8_t after;  // after OK with the box clicked when enabled
  } layouts[] = {
      {0, 0, 0, false, false, 0}, {2, 0, 0, true, false, 3}, {3, 0, 0, true, true, 2},
      {3, 1, 0, false, true, 3},  {3, 1, 2, true, true, 2},  {1, 1, 1, true, true, 0},
      {0, 1, 1, true, false, 1},
  };
  // The box toggles bit 0 (2 to 3, 3 to 2, 1 to 0, 0 to 1). In these cases, feature option 1 with
  // no assigned files disables it, even at layoutkeep 3.
  for (const Layout &l : layouts) {
    // The trace value packs the three inputs, so {3, 1, 2} shows as 312.
    SCOPED_TRACE(int(l.layoutkeep) * 100 + l.featureoption * 10 + l.files);
    fontInfo.layoutkeep = l.layoutkeep;
    fontInfo.featureoption = l.featureoption;
    otsettings.count = l.files;
    rundialog<Tform_fontoptions>(showfontoptionsdialog, [&](Tform_fontoptions &d) {
      EXPECT_EQ(d.d_Ropen->enabled(), l.enabled);
      EXPECT_EQ(d.d_Ropen->checked(), l.checked);
      d.d_Ropen->click();
      d.IDOk->click();
    });
    EXPECT_EQ(fontInfo.layoutkeep, l.after);
  }

  // Writer bytes above 3 are reset to 0 when the dialog opens, even if it is cancelled; 0 and 3
  // stay as they are.
  for (std::uint8_t b : {0, 3, 4, 200}) {
    fontInfo.cffwriterbyte = b;
    rundialog<Tform_fontoptions>(showfontoptionsdialog, [](Tform_fontoptions &d) { d.IDCancel->click(); });
    EXPECT_EQ(fontInfo.cffwriterbyte, b > 3 ? 0 : b);
  }
}

namespace {

class OpenTypeDialog : public FontDialogTest {
 protected:
  // Points the settings folder at a temporary tree holding three feature files. liga has extra
  // blanks after its '#', kern uses CRLF line ends, and smcp puts its comment on the second line.
  void SetUp() override {
    FontDialogTest::SetUp();
    settingsfolder = tree.path();
    std::filesystem::create_directories(tree.file("opentype"));
    feature("liga", "#  Standard ligatures\nlanguagesystem latn dflt\nfeature liga\nsub f i by fi\n");
    feature("kern", "# Kerning\r\nfeature kern\r\n");
    feature("smcp", "feature smcp\n# Small capitals\n");
  }
  void feature(const std::string &name, const std::string &text) {
    tree.write("opentype/" + name + ".feax", text);
  }
  // Clears the assignment, then copies each name into slots from 1 and sets the count.
  void assign(const std::vector<std::string> &names) {
    clearfeaturefiles();
    for (std::size_t i = 0; i < names.size(); ++i)
      names[i].copy(otsettings.otname[i + 1], names[i].size());
    otsettings.count = std::int32_t(names.size());
  }
  // Reads the assignment back through the 1-based accessors.
  std::vector<std::string> assigned() {
    std::vector<std::string> r;
    for (std::size_t i = 1; i <= featurefilecount(); ++i) r.emplace_back(featurefilename(i));
    return r;
  }
  TempTree tree;
};

struct Row {
  std::string caption, tag, description;
  bool checked;
  bool operator==(const Row &) const = default;
};

// A missing subitem becomes an empty string, so rows with no tag or description can still be
// compared.
std::vector<Row> rows(const ui::ListView &v) {
  std::vector<Row> r;
  for (int i = 0; i < v.count(); ++i) {
    const ui::Listitem &it = v.item(i);
    r.push_back({it.caption, it.subitems.size() > 0 ? it.subitems[0] : "",
                 it.subitems.size() > 1 ? it.subitems[1] : "", it.checked});
  }
  return r;
}

}  // namespace

// The assigned files come first in their own order, ticked, and a missing file shows an empty tag
// and a "not found" description. The folder's other files follow, unticked.
TEST_F(OpenTypeDialog, ListsAssignedFilesFirstAndEachOnce) {
  // Assigned: smcp, then a file that is gone; the folder's others follow, unticked.
  assign({"smcp", "gone"});
  fontInfo.layoutkeep = 0;
  rundialog<TForm_opentype>(showopentypedialog, [](TForm_opentype &d) {
    EXPECT_EQ(d.caption(), "OpenType");
    EXPECT_EQ(d.D_features->columns().size(), 3u);
    EXPECT_TRUE(d.D_features->checkboxes());
    std::vector<Row> r = rows(*d.D_features);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], (Row{"smcp", "smcp", "Small capitals", true}));
    EXPECT_EQ(r[1], (Row{"gone", "", "*** gone.feax not found ***", true}));
    std::vector<Row> rest(r.begin() + 2, r.end());
    // The order of the folder's files is not fixed, so the two are put in order before comparing.
    if (rest[0].caption != "liga") std::swap(rest[0], rest[1]);  // the folder's own order
    EXPECT_EQ(rest[0], (Row{"liga", "liga", "Standard ligatures", false}));
    EXPECT_EQ(rest[1], (Row{"kern", "kern", "Kerning", false}));
    // No layout tables in the source font: nothing to retain.
    EXPECT_TRUE(d.D_otselected->checked());
    EXPECT_FALSE(d.D_otretain->enabled());
  });

  ui::ListView list(nullptr);
  addfeatureitem(list, " liga");
  // Blanks around the names are ignored, but case still counts, so "liga " finds item 0 and "LIGA"
  // finds nothing.
  EXPECT_EQ(findlistitem(list, "liga "), 0);
  EXPECT_EQ(findlistitem(list, "LIGA"), -1);
  // The count passed in grows by each file that was not listed yet: 5 plus kern and smcp gives 7.
  EXPECT_EQ(listfeaturefiles(list, 5), 7);  // kern and smcp added, liga listed already
  EXPECT_EQ(list.count(), 3);
}

TEST_F(OpenTypeDialog, OkStoresTickedFilesAndLayoutBits) {
  struct Case {
    std::uint8_t layoutkeep, featureoption;
    std::vector<std::string> before;
    bool retainticked, retainenabled;
    std::vector<std::string> tick;  // ticked in this order: the list order counts
    bool chooseselected;
    std::vector<std::string> after;
    std::uint8_t layoutafter, optionafter;
  } cases[] = {
      {2, 0, {}, true, true, {"smcp", "liga"}, true, {"liga", "smcp"}, 3, 1},
      {2, 0, {}, true, true, {"liga"}, false, {"liga"}, 2, 0},
      {3, 1, {"kern"}, false, true, {}, false, {"kern"}, 3, 1},  // kept files stay ticked
      {3, 1, {"kern"}, false, true, {"kern"}, false, {}, 2, 1},  // unticked: no layout tables
      {2, 1, {"kern"}, false, true, {"liga"}, false, {"kern", "liga"}, 2, 1},
      {0, 0, {}, false, false, {"kern"}, false, {"kern"}, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.layoutkeep) * 10 + c.featureoption);
    fontInfo.layoutkeep = c.layoutkeep;
    fontInfo.featureoption = c.featureoption;
    assign(c.before);
    std::vector<std::string> order;  // the list's captions
    rundialog<TForm_opentype>(showopentypedialog, [&](TForm_opentype &d) {
      EXPECT_EQ(d.D_otretain->checked(), c.retainticked);
      EXPECT_EQ(d.D_otselected->checked(), !c.retainticked);
      EXPECT_EQ(d.D_otretain->enabled(), c.retainenabled);
      for (int i = 0; i < d.D_features->count(); ++i) order.push_back(d.D_features->item(i).caption);
      for (const std::string &n : c.tick) {
        int i = findlistitem(*d.D_features, n);
        // Each listed name flips its box, so naming an assigned file such as kern unticks it.
        d.D_features->widgetchecked(i, !d.D_features->checked(i));
      }
      if (c.chooseselected) d.D_otselected->click();
      d.IDOk->click();
    });
    // Stored in the list's order (the assigned files lead it), not the order of ticking.
    ASSERT_GE(order.size(), c.before.size());
    // The assigned files lead the list, and the stored files follow the list's order, so the
    // expected list is the list's captions filtered by the expected names.
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + std::ptrdiff_t(c.before.size())), c.before);
    std::vector<std::string> want;
    for (const std::string &n : order)
      if (std::count(c.after.begin(), c.after.end(), n)) want.push_back(n);
    EXPECT_EQ(assigned(), want);
    EXPECT_EQ(fontInfo.layoutkeep, c.layoutafter);
    EXPECT_EQ(fontInfo.featureoption, c.optionafter);
  }

  // Select none; closing by the title bar changes nothing.
  assign({"kern", "liga"});
  rundialog<TForm_opentype>(showopentypedialog, [](TForm_opentype &d) {
    // Select none unticks every row, but the dialog then closes without OK, so the assignment
    // stays.
    d.D_snone->click();
    for (int i = 0; i < d.D_features->count(); ++i) EXPECT_FALSE(d.D_features->checked(i));
  });
  EXPECT_EQ(assigned(), (std::vector<std::string>{"kern", "liga"}));
}

TEST_F(OpenTypeDialog, RefusesWhatTheFontCannotHold) {
  // 101 more files plus the three in the fixture and the long one give more than 100 to tick.
  for (int i = 0; i < 101; ++i) feature("f" + std::to_string(i), "feature test\n");
  const std::string longname(64, 'n');
  feature(longname, "feature long\n");
  assign({"kern"});
  rundialog<TForm_opentype>(showopentypedialog, [&](TForm_opentype &d) {
    for (int i = 0; i < d.D_features->count(); ++i) d.D_features->widgetchecked(i, true);
    queueanswer(ui::IDOK);
    d.IDOk->click();
    // Too many ticked files are refused with a message, and the dialog stays open.
    EXPECT_TRUE(onlymessage("No more than 100 feature files can be selected."));
    EXPECT_TRUE(d.visible());
    d.D_snone->click();
    d.D_features->widgetchecked(findlistitem(*d.D_features, longname), true);
    queueanswer(ui::IDOK);
    d.IDOk->click();
    EXPECT_EQ(messages().size(), 2u);
    // A 64-character name is refused; it is the second message, and the name follows a CRLF.
    EXPECT_EQ(lastmessage(), "Feature file name longer than 63 characters:\r\n" + longname);
    EXPECT_TRUE(d.visible());
  });
  EXPECT_EQ(assigned(), (std::vector<std::string>{"kern"}));

  // 100 ticked, of 63 characters each where possible: stored whole.
  const std::string name63(63, 'm');
  feature(name63, "feature m\n");
  rundialog<TForm_opentype>(showopentypedialog, [&](TForm_opentype &d) {
    d.D_snone->click();
    int ticked = 0;
    // Only captions of at most three characters are taken (f0 to f99, in list order), and the loop
    // stops at 99 so that the 63-character name makes exactly 100.
    for (int i = 0; i < d.D_features->count() && ticked < 99; ++i) {
      if (d.D_features->item(i).caption.size() > 3) continue;
      d.D_features->widgetchecked(i, true);
      ++ticked;
    }
    d.D_features->widgetchecked(findlistitem(*d.D_features, name63), true);
    d.IDOk->click();
  });
  std::vector<std::string> got = assigned();
  EXPECT_EQ(got.size(), 100u);
  EXPECT_EQ(std::count(got.begin(), got.end(), name63), 1);
}

TEST_F(OpenTypeDialog, Details) {
  // A lone CR and a missing final line end, to test how the viewer normalises line ends.
  feature("crlf", "# one\rfeature a\r\nlast");
  rundialog<TForm_opentype>(showopentypedialog, [](TForm_opentype &d) {
    queueanswer(ui::IDOK);
    d.D_sdetails->click();
    EXPECT_TRUE(onlymessage("No feature selected."));
    d.D_features->widgetitemindex(findlistitem(*d.D_features, "crlf"));
    // The information viewer shows the file, captioned with its name, without "View files".
    bool viewed = false;
    ui::headless::queuemodal([&](ui::Form &f) {
      viewed = true;
      auto &v = static_cast<Tform_info &>(f);
      EXPECT_EQ(v.caption(), "View details for: crlf");
      // Every line end becomes CRLF, and a final CRLF is added after "last".
      EXPECT_EQ(v.D_info->text(), "# one\r\nfeature a\r\nlast\r\n");
      EXPECT_FALSE(v.hview->visible());
    });
    d.D_sdetails->click();
    EXPECT_TRUE(viewed);
    EXPECT_EQ(infotext, "# one\r\nfeature a\r\nlast\r\n");
    // With the file removed, Details reports "File not found." rather than opening the viewer.
    std::filesystem::remove(settingsfolder + "/opentype/crlf.feax");
    queueanswer(ui::IDOK);
    d.D_sdetails->click();
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(lastmessage(), "File not found.");
    d.D_sfiles->click();
    // View files opens the opentype folder inside the settings folder.
    EXPECT_EQ(ui::headless::launches().back(), settingsfolder + "/opentype");
  });
}
