// Preferences: the view preferences the settings file keeps (point pick distance, rulers,
// horizontal markers, antialiased contours, the paste mode, the map window's row resizing and
// the palette's orientation).
#pragma once

#include "platform/ui/controls.h"

class Tform_preferences : public ui::Form {
 public:
  Tform_preferences();
  ui::GroupBox *d_editgroup;
  ui::TrackBar *d_sens;
  ui::CheckBox *d_rulers;
  ui::CheckBox *d_lines;
  ui::CheckBox *d_antialias;
  ui::CheckBox *d_pastemode;
  ui::GroupBox *d_mapgroup;
  ui::CheckBox *d_enresize;
  ui::GroupBox *d_toolgroup;
  ui::CheckBox *d_enhoriz;
  ui::Button *IDOk;
  ui::Button *IDCancel;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);
};

extern Tform_preferences *form_preferences;

// The launcher. OK writes the preference variables; Cancel and the title bar leave them.
void showpreferencesdialog();
