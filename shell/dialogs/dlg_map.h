// Map: the code point to which one glyph, or the first of a run of glyphs, is mapped.
#pragma once

#include "platform/ui/controls.h"

class Tform_map : public ui::Form {
 public:
  Tform_map();
  ui::Label *maptext;
  ui::Label *maptext1;
  ui::Edit *D_mapping;
  ui::Button *IDOk;
  ui::Button *IDCancel;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
};

extern Tform_map *form_map;

// The message of a text that is no code point.
extern const char *const mapcodemessage;

// The launcher. The caller packs the first and last glyph number into dlgmapcode
// (packglyphrange); afterwards dlgmapcode holds the code entered (1..0x10FFFF), or 0 for
// Cancel, the title bar or an entered 0. A text that is not a hexadecimal code point of Unicode
// keeps the dialog open with mapcodemessage.
void showmapdialog();
