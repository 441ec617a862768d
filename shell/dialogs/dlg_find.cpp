/*
 * Collects what the glyph search should look for and leaves it in globals shared with the caller:
 * findkind, dlgvalue, findnumber and findname. The list line picks the kind, and IDOkClick reads
 * the text in one of three ways: as a PostScript name, as a single character, or as a number in
 * decimal or hex. Every path ends by closing the form. A text that cannot be used leaves -1 in
 * dlgvalue rather than keeping the dialog open.
 */
#include "shell/dialogs/dlg_find.h"

#include <optional>
#include <string>

#include "model/names.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

Tform_find *form_find = nullptr;

namespace {

// These values are the list's line index plus 1. FormCreate and D_encodingChange convert between
// them with that offset.
enum : std::int32_t { kindindex = 1, kindcharacter = 2, kindunicode = 3, kindname = 4 };

// The code of a text that is exactly one character.
std::optional<std::int32_t> onecharacter(const std::string &text) {
  // The text is converted to UTF-16 so that a character outside the BMP arrives as a surrogate
  // pair. For example, U+1F600 is D83D DE00, and 0x10000 + (0x3D << 10) + 0x200 gives 0x1F600. A
  // lone surrogate or a longer text yields nothing.
  const std::u16string t = utf16fromutf8(text);
  if (t.size() == 1 && (t[0] < 0xD800 || t[0] > 0xDFFF)) return t[0];
  if (t.size() == 2 && t[0] >= 0xD800 && t[0] <= 0xDBFF && t[1] >= 0xDC00 && t[1] <= 0xDFFF)
    return 0x10000 + ((t[0] - 0xD800) << 10) + (t[1] - 0xDC00);
  return std::nullopt;
}

}  // namespace

Tform_find::Tform_find() {
  name = "form_find";
  setcaption("Find glyph");
  D_encoding = addlist(this, "D_encoding",
                       {"Glyph index", "ASCII character", "Unicode (hex)", "PostScript name"}, 16,
                       14, 236);
  D_encoding->onchange = [this](ui::Object &s) { D_encodingChange(s); };
  d_add = addfield(this, "d_add", "Find:", 16, 52, 40, 192);
  IDOk = addbutton(this, "IDOk", "OK", 84, 92, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 172, 92, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 268, 128);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
  // What is looked for is typed at once; the list keeps the kind of the last search.
  onshow = [this](ui::Object &) { d_add->setfocus(); };
}

void Tform_find::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  D_encoding->setitemindex(findkind - 1);
  // Preset to -2 so that closing by the title bar reads as Cancel.
  dlgvalue = -2;
}

void Tform_find::D_encodingChange(ui::Object &) { findkind = D_encoding->itemindex() + 1; }

void Tform_find::IDOkClick(ui::Object &) {
  // -1 is the default for a text no branch below accepts.
  dlgvalue = -1;
  findname.clear();
  const std::string text = d_add->text();
  if (findkind == kindname && !text.empty()) {
    // The name is cut at any embedded NUL character.
    findname = text.substr(0, text.find('\0'));
    dlgvalue = 0;
    findnumber = 0;
  } else if (std::optional<std::int32_t> c = onecharacter(text);
             findkind == kindcharacter && c) {
    dlgvalue = *c;
    findnumber = *c;
  } else {
    std::optional<std::int32_t> v;
    if (findkind == kindunicode) {
      if (std::optional<std::uint32_t> h = hextext(text)) v = std::int32_t(*h);
    } else {
      // The glyph-index and character kinds are both read in decimal. So is an empty name, which
      // reaches this line because the name branch requires text.
      v = decimaltext(text);
    }
    if (v) {
      findnumber = *v;
      // A negative number finds nothing; as -2 it would read as Cancel.
      dlgvalue = *v < 0 || (findkind == kindcharacter && *v > 255) ? -1 : *v;
    }
  }
  close();
}

void Tform_find::IDCancelClick(ui::Object &) {
  dlgvalue = -2;
  close();
}

void showfinddialog() { launchdialog(form_find); }
