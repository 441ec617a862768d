/*
 * Edits the font's gasp ranges in the global gaspcopy and copies them over gaspTable on OK. Add
 * and Delete change the copy, call sortgaspranges to restore order, and then fillranges to rebuild
 * the list rows. Ranges are stored from index 1, with numRanges counting them, and every reader
 * clamps that count with rangecount. gasprowtext formats one row as fixed-width columns, which is
 * why the list box uses a fixed-pitch font.
 */
#include "shell/dialogs/dlg_gasp.h"

#include <algorithm>
#include <vector>

#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

Tform_gasp *form_gasp = nullptr;
Tgasp gaspcopy;
int gaspselectedrow = -1;

namespace {

// The upper size the final range must reach.
constexpr std::uint16_t lastppem = 0xFFFF;
// Ranges Add may grow the copy to; OK may add one more for the final range.
constexpr std::uint16_t addableranges = 254;

// Guards against a count read from a font that exceeds the array.
std::uint16_t rangecount(const Tgasp &g) {
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(g.numRanges, maxgaspranges));
}

void padto(std::string &s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
}

}  // namespace

// Example: low 0, high 8 and behaviour 6 give "0-8" padded to column 10, then "GRAYSCALE" padded
// to column 27, then "SMOOTHING".
std::string gasprowtext(int low, int high, std::uint16_t behaviour) {
  static const char *const rendering[4] = {"NOTHING", "GRIDFIT", "GRAYSCALE", "GRAY/GRIDFIT"};
  static const char *const symmetric[4] = {"NOTHING", "GRIDFIT", "SMOOTHING", "SMOOTHING/GRIDFIT"};
  std::string s = std::to_string(low) + "-" + std::to_string(high);
  padto(s, 10);
  // Only the low four bits are shown. Reserved bits do not affect the row.
  s += rendering[behaviour & 3];
  padto(s, 27);
  s += symmetric[(behaviour >> 2) & 3];
  return s;
}

void sortgaspranges(Tgasp &gasp) {
  const std::uint16_t n = rangecount(gasp);
  if (n == 0) return;
  std::vector<Tgasprange> r(gasp.ranges.begin(), gasp.ranges.begin() + n);
  // The behaviour of the last range entered wins over every older range with the same upper size.
  // An Add appends at the end, so a re-added size replaces its old setting instead of being ORed
  // with it below.
  const std::uint16_t lastmax = r.back().rangeMaxPPEM, lastbehaviour = r.back().rangeGaspBehavior;
  for (Tgasprange &e : r)
    if (e.rangeMaxPPEM == lastmax) e.rangeGaspBehavior = lastbehaviour;
  auto key = [](const Tgasprange &e) {
    std::uint32_t m = e.rangeMaxPPEM;
    // An upper size of 0 gets the key 65536, so it sorts after 65535. For example, sizes 8, 0 and
    // 16 come out as 8, 16, 0.
    return m == 0 ? 0x10000u : m;
  };
  // The sort is stable, so ranges with equal keys keep their entry order before they are merged.
  std::stable_sort(r.begin(), r.end(),
                   [&key](const Tgasprange &a, const Tgasprange &b) { return key(a) < key(b); });
  std::vector<Tgasprange> merged;
  for (const Tgasprange &e : r) {
    if (!merged.empty() && merged.back().rangeMaxPPEM == e.rangeMaxPPEM)
      merged.back().rangeGaspBehavior = std::uint16_t(merged.back().rangeGaspBehavior | e.rangeGaspBehavior);
    else
      merged.push_back(e);
  }
  for (std::size_t i = 0; i < n; ++i) gasp.ranges[i + 1] = i < merged.size() ? merged[i] : Tgasprange{};
  // The count drops by one for each range merged away.
  gasp.numRanges = static_cast<std::uint16_t>(merged.size());
}

Tform_gasp::Tform_gasp() {
  name = "form_gasp";
  setcaption("Gasp hinting");
  d_gasp = new ui::ListBox(this);
  d_gasp->name = "d_gasp";
  d_gasp->setbounds(12, 12, 412, 170);
  d_gasp->setfixedpitch(true);
  d_gsppem = addfield(this, "d_gsppem", "Up to PPEM:", 12, 194, 84, 60);
  d_gsadd = addbutton(this, "d_gsadd", "Add", 172, 193, 80, false, false);
  d_gsadd->onclick = [this](ui::Object &s) { d_gsaddClick(s); };
  d_gsdelete = addbutton(this, "d_gsdelete", "Delete", 260, 193, 80, false, false);
  d_gsdelete->onclick = [this](ui::Object &s) { d_gsdeleteClick(s); };
  addlabel(this, "d_gsentry_label", "Rendering:", 12, 230, 200);
  d_gsentry = addlist(this, "d_gsentry", {"DO NOTHING", "GRIDFIT", "GRAYSCALE", "GRAYSCALE & GRIDFIT"},
                      12, 250, 200);
  addlabel(this, "d_gsrange_label", "Symmetric rendering:", 224, 230, 200);
  d_gsrange = addlist(this, "d_gsrange",
                      {"DO NOTHING", "SYMMETRIC GRIDFIT", "SYMMETRIC SMOOTHING", "SMOOTHING & GRIDFIT"},
                      224, 250, 200);
  IDOk = addbutton(this, "IDOk", "OK", 256, 294, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 344, 294, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 436, 330);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_gasp::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  d_gsentry->setitemindex(0);
  d_gsrange->setitemindex(0);
  // The dialog always works on a fresh copy, so Cancel needs no undo.
  gaspcopy = gaspTable;
  gaspcopy.numRanges = rangecount(gaspcopy);
  fillranges();
  // The row restored here is not checked against the new list length.
  d_gasp->setitemindex(gaspselectedrow);
}

void Tform_gasp::fillranges() {
  d_gasp->clearitems();
  int low = 0;
  // Each row starts one past the previous upper size. For example, sizes 8 and 65535 show as "0-8"
  // and "9-65535".
  for (std::uint16_t i = 1; i <= rangecount(gaspcopy); ++i) {
    const Tgasprange &r = gaspcopy.ranges[i];
    d_gasp->additem(gasprowtext(low, r.rangeMaxPPEM, r.rangeGaspBehavior));
    low = r.rangeMaxPPEM + 1;
  }
}

void Tform_gasp::d_gsaddClick(ui::Object &) {
  bool ok = true;
  std::uint16_t ppem = 0;
  getppemfield(*d_gsppem, ppem, ok);
  if (!ok || gaspcopy.numRanges >= addableranges) return;
  const std::uint16_t n = static_cast<std::uint16_t>(gaspcopy.numRanges + 1);
  // The lists give bits 0 to 3; the reserved bits of a new range are 0.
  int entry = std::max(d_gsentry->itemindex(), 0), range = std::max(d_gsrange->itemindex(), 0);
  gaspcopy.ranges[n].rangeMaxPPEM = ppem;
  gaspcopy.ranges[n].rangeGaspBehavior = static_cast<std::uint16_t>(entry + 4 * range);
  gaspcopy.numRanges = n;
  sortgaspranges(gaspcopy);
  fillranges();
}

void Tform_gasp::d_gsdeleteClick(ui::Object &) {
  int row = d_gasp->itemindex();
  const std::uint16_t n = gaspcopy.numRanges;
  // The row is 0-based while the ranges start at index 1, so row r is ranges[r + 1].
  if (row < 0 || row >= n) return;
  for (std::uint16_t i = static_cast<std::uint16_t>(row + 1); i < n; ++i)
    gaspcopy.ranges[i] = gaspcopy.ranges[i + 1u];
  // The vacated last slot is cleared so it carries no stale values.
  gaspcopy.ranges[n] = Tgasprange{};
  gaspcopy.numRanges = static_cast<std::uint16_t>(n - 1);
  sortgaspranges(gaspcopy);
  fillranges();
}

void Tform_gasp::IDOkClick(ui::Object &) {
  gaspcopy.version = 0;
  const std::uint16_t n = gaspcopy.numRanges;
  // A final range up to 65535 with behaviour 1 (gridfit) is added unless the last range already
  // reaches 65535. For example, ranges 8 and 20 become 8, 20 and 65535.
  if (n == 0 || gaspcopy.ranges[n].rangeMaxPPEM != lastppem) {
    if (n < maxgaspranges) {
      gaspcopy.ranges[n + 1u].rangeMaxPPEM = lastppem;
      gaspcopy.ranges[n + 1u].rangeGaspBehavior = 1;
      gaspcopy.numRanges = static_cast<std::uint16_t>(n + 1);
    } else {
      // A full table (as a font may bring it) has no room for a final range: its last range
      // reaches to the end instead.
      gaspcopy.ranges[n].rangeMaxPPEM = lastppem;
    }
  }
  // n is the count from before the final range was added. With no range of its own, the table is
  // emptied and not written.
  if (n == 0) {
    fontInfo.tableKeepFlags[keepgasp] = 0;
    gaspcopy.numRanges = 0;
  } else {
    // Sets the present and write bits while keeping any other bits.
    fontInfo.tableKeepFlags[keepgasp] |= keepall;
  }
  gaspTable = gaspcopy;
  close();
}

void Tform_gasp::IDCancelClick(ui::Object &) { close(); }

void showgaspdialog() { launchdialog(form_gasp); }
