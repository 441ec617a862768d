/*
 * Lays out the kerning dialog and converts between character codes and the text of its two code
 * edits. FormCreate reads the caller's kernleft, kernright and kernaction, then resets kernaction
 * to 0. Each button writes its own choice into kernaction before closing. Only Add reads the edits
 * back, through readcodefield, which accepts one character or four hexadecimal digits.
 */
#include "shell/dialogs/dlg_kern.h"

#include <string_view>

#include "model/bytes.h"
#include "model/names.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/launch.h"

TForm_kern *form_kern = nullptr;

namespace {

bool ishexdigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

}  // namespace

std::string codefieldtext(std::uint16_t code) {
  if (code == 0) return "";
  // Blanks and control characters would be trimmed away or unreadable: they show as digits.
  if (code > 0x20 && code < 127) return std::string(1, char(code));
  return codehextext(code);
}

std::uint16_t readcodefield(const std::string &text) {
  // Blanks are trimmed from both ends first, so " O " reads like "O".
  std::u16string t = utf16fromutf8(text);
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!t.empty() && blank(t.back())) t.pop_back();
  std::size_t start = 0;
  while (start < t.size() && blank(t[start])) ++start;
  t.erase(0, start);
  // One character (a pair of surrogates is a character beyond the 16-bit codes).
  if (t.size() == 1) return (t[0] >= 0xD800 && t[0] <= 0xDFFF) ? 0 : t[0];
  // Example: "004f" gives ((0*16+0)*16+4)*16+15 = 79 = 0x4F. Two, three or five characters give 0.
  if (t.size() != 4) return 0;
  std::uint16_t v = 0;
  for (char16_t c : t) {
    if (!ishexdigit(c)) return 0;
    // OR-ing with 0x20 folds an upper-case letter to lower case: 'F' (0x46) becomes 'f' (0x66), so
    // d = 15.
    int d = c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
    v = static_cast<std::uint16_t>(v * 16 + d);
  }
  return v;
}

TForm_kern::TForm_kern() {
  name = "form_kern";
  setcaption("Kerning");
  d_addgroup = addgroup(this, "d_addgroup", "Add new kerning pair", 12, 8, 296, 96);
  d_left = addfield(d_addgroup, "d_left", "Left", 10, 6, 40, 48);
  d_right = addfield(d_addgroup, "d_right", "Right", 10, 40, 40, 48);
  d_hint1 = addlabel(d_addgroup, "d_hint1", "Enter character or", 122, 6, 160);
  d_hint2 = addlabel(d_addgroup, "d_hint2", "unicode eg O or 004f", 122, 22, 160);
  d_add = addbutton(d_addgroup, "d_add", "Add", 198, 44, 84, true, false);
  d_add->onclick = [this](ui::Object &s) { d_addClick(s); };
  d_stdgroup = addgroup(this, "d_stdgroup", "Add standard kerning pairs", 12, 112, 296, 60);
  d_addall = addbutton(d_stdgroup, "d_addall", "Add all pairs", 10, 6, 120, false, false);
  d_addall->onclick = [this](ui::Object &s) { d_addallClick(s); };
  d_addcur = addbutton(d_stdgroup, "d_addcur", "Current glyph only", 138, 6, 144, false, false);
  d_addcur->onclick = [this](ui::Object &s) { d_addcurClick(s); };
  d_kdelete = addbutton(this, "d_kdelete", "Delete all pairs", 12, 186, 130, false, false);
  d_kdelete->onclick = [this](ui::Object &s) { d_kdeleteClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 228, 186, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 320, 222);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void TForm_kern::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  d_left->settext(codefieldtext(kernleft));
  d_right->settext(codefieldtext(kernright));
  // A kernaction of 1 on entry means the left character is fixed by the caller.
  if (kernaction == 1) d_left->setenabled(false);
  // Closing the window without a button reports no choice.
  kernaction = 0;
}

void TForm_kern::d_addClick(ui::Object &) {
  // An unreadable edit leaves 0 in kernleft or kernright; the pair is still reported with
  // kernaction 1.
  kernleft = readcodefield(d_left->text());
  kernright = readcodefield(d_right->text());
  kernaction = 1;
  close();
}

void TForm_kern::d_addallClick(ui::Object &) {
  kernaction = 2;
  close();
}

void TForm_kern::d_addcurClick(ui::Object &) {
  kernaction = 3;
  close();
}

void TForm_kern::d_kdeleteClick(ui::Object &) {
  kernaction = 4;
  close();
}

void TForm_kern::IDCancelClick(ui::Object &) {
  kernaction = 0;
  close();
}

void showkerndialog() { launchdialog(form_kern); }
