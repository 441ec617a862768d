// Glyph information: a read-only text (infotext), also the viewer of the Details buttons.
#pragma once

#include <string>

#include "platform/ui/controls.h"

class Tform_info : public ui::Form {
 public:
  Tform_info();
  ui::Memo *D_info;
  ui::Button *hview;
  ui::Button *IDOk;
  void FormCreate(ui::Object &sender);
  void hviewClick(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
};

extern Tform_info *form_info;

// The launcher: shows infotext, captioned "Glyph information", with "View files" hidden.
void showinfodialog();
// The viewer as a Details button opens it: captioned "View details for: " and the item's name;
// with viewfiles the "View files" button (the shared composites folder) is shown.
void showdetailsdialog(const std::string &item, bool viewfiles);
