#include "shell/dialogs/dlg_map.h"

#include <string>

#include "model/messagebox.h"
#include "shell/dialogs/exchange.h"
#include "shell/dialogs/fields.h"
#include "shell/dialogs/launch.h"

Tform_map *form_map = nullptr;
const char *const mapcodemessage = "Enter a unicode code point in hexadecimal.";

namespace {

// The highest code point of Unicode.
constexpr std::uint32_t lastcodepoint = 0x10FFFF;

}  // namespace

Tform_map::Tform_map() {
  name = "form_map";
  setcaption("Map glyph");
  maptext = addlabel(this, "maptext", "", 16, 14, 228);
  maptext1 = addlabel(this, "maptext1", "unicode:", 16, 49, 64);
  D_mapping = addedit(this, "D_mapping", 84, 46, 100);
  IDOk = addbutton(this, "IDOk", "OK", 76, 86, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 164, 86, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 260, 122);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_map::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  const std::uint16_t first = rangefirst(dlgmapcode), last = rangelast(dlgmapcode);
  if (first == last) {
    setcaption("Map glyph");
    maptext->setcaption("Map glyph #" + std::to_string(first) + " to");
  } else {
    setcaption("Map glyphs");
    maptext->setcaption("Map first glyph to");
  }
  // Closing the window by its title bar is a Cancel: the glyph range read above must not come
  // back as a code.
  dlgmapcode = 0;
}

void Tform_map::IDOkClick(ui::Object &) {
  // Nothing above U+10FFFF (nor a text of eight digits that a signed read takes as negative)
  // names a character.
  std::optional<std::uint32_t> code = hextext(D_mapping->text());
  if (!code || *code > lastcodepoint) {
    showmessagebox(mapcodemessage, "Error", mbOK | mbIconWarning);
    dlgmapcode = 0;
    return;
  }
  dlgmapcode = std::int32_t(*code);
  close();
}

void Tform_map::IDCancelClick(ui::Object &) {
  dlgmapcode = 0;
  close();
}

void showmapdialog() { launchdialog(form_map); }
