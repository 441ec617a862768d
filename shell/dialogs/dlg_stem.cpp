/*
 * Edits the font's private stem values as two text lines and a flag. FormCreate fills the edits
 * from psprivate through showstemlist, and IDOkClick reads both lines back through parsestemlist.
 * psprivate changes only when both lines parse, so a bad line leaves every stored value as it was.
 * The snap lists are tdeltastore values used from slot 1, with count giving how many follow. Both
 * helpers keep that layout, so a list shown and parsed again comes back the same apart from
 * sorting and duplicate removal.
 */
#include "shell/dialogs/dlg_stem.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "model/messagebox.h"
#include "shell/dialogs/launch.h"

TForm_stem *Form_stem = nullptr;

namespace {

// A thirteenth token makes parsestemlist fail before it is pushed, because the size check runs
// before push_back.
constexpr std::size_t maxstemtokens = 12;
constexpr std::int32_t maxstemwidth = 2023;

}  // namespace

std::string showstemlist(std::int32_t standard, const tdeltastore &list) {
  std::string text = std::to_string(standard);
  // The cap at maxstemsnaps keeps a count larger than the store from reading past it. Slots run
  // 1..count and slot 0 is never read.
  const int count = std::min<int>(list.count, int(maxstemsnaps));
  for (int i = 1; i <= count; ++i)
    if (list.values[std::size_t(i)] != standard)
      text.append(" ").append(std::to_string(list.values[std::size_t(i)]));
  return text;
}

bool parsestemlist(const std::string &text, std::int32_t &standard, tdeltastore &list) {
  std::vector<std::int32_t> widths;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = text.find(' ', start);
    // With no further blank the length is npos, which takes the rest of the text. Otherwise the
    // token runs from start to the blank, so "80  70" yields an empty token between the two blanks
    // and fails.
    const std::string token =
        text.substr(start, blank == std::string::npos ? blank : blank - start);
    std::int32_t v = -1;
    // from_chars must consume the whole token, so "8x" or "+8" fail. "-5" parses but is rejected
    // by the v < 0 check.
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    if (token.empty() || ec != std::errc() || end != token.data() + token.size() || v < 0 ||
        v > maxstemwidth || widths.size() == maxstemtokens)
      return false;
    widths.push_back(v);
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  // The snap list in increasing order without duplicates, as the font's private values want it.
  std::vector<std::int32_t> sorted = widths;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  // A line of zeros alone ("0" or "0 0") gives standard 0 with an empty list rather than a list
  // holding 0.
  if (sorted.size() == 1 && sorted[0] == 0) sorted.clear();
  // The standard width is the first token as typed, not the smallest. For example, "80 70" gives
  // standard 80 and list 70 80.
  standard = widths[0];
  list.count = std::uint16_t(sorted.size());
  // Every slot is cleared before 1..size are filled, so entries from a longer earlier list don't
  // survive.
  list.values = {};
  for (std::size_t i = 0; i < sorted.size(); ++i) list.values[i + 1] = sorted[i];
  return true;
}

TForm_stem::TForm_stem() {
  name = "Form_stem";
  setcaption("Stem widths");
  d_hstem = addfield(this, "d_hstem", "Horizontal:", 12, 12, 84, 338);
  d_vstem = addfield(this, "d_vstem", "Vertical:", 12, 44, 84, 338);
  d_hint = addlabel(this, "d_hint", "Place spaces between entries. Put StdHW and StdVW first.", 12,
                    76, 426);
  d_forcebold = addcheckbox(this, "d_forcebold", "Force bold", 12, 100, 120);
  IDOk = addbutton(this, "IDOk", "OK", 283, 132, 75, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 363, 132, 75, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 450, 168);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void TForm_stem::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  d_hstem->settext(showstemlist(psprivate.StdHW, psprivate.StemSnapH));
  d_vstem->settext(showstemlist(psprivate.StdVW, psprivate.StemSnapV));
  d_forcebold->setchecked(psprivate.ForceBold != 0);
}

void TForm_stem::IDOkClick(ui::Object &) {
  std::int32_t hstd = 0, vstd = 0;
  tdeltastore h{}, v{};
  // Both lines are parsed into locals before anything is stored.
  const bool hok = parsestemlist(d_hstem->text(), hstd, h);
  const bool vok = parsestemlist(d_vstem->text(), vstd, v);
  if (!hok || !vok) {
    showmessagebox("Invalid entry.", "Error", mbOK | mbIconWarning);
    return;
  }
  psprivate.StdHW = hstd;
  psprivate.StdVW = vstd;
  // The lists' spare words stay as the font had them.
  psprivate.StemSnapH.count = h.count;
  psprivate.StemSnapH.values = h.values;
  psprivate.StemSnapV.count = v.count;
  psprivate.StemSnapV.values = v.values;
  psprivate.ForceBold = d_forcebold->checked() ? 1 : 0;
  close();
}

void TForm_stem::IDCancelClick(ui::Object &) { close(); }

void showstemdialog() { launchdialog(Form_stem); }
