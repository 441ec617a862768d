// What the Stretch (also Skew), Rotate and Stroke dialogs share. They stand by the main window
// (its left edge + 80, top edge + 160) instead of the screen centre, show the values of
// `transformparams` rounded to whole numbers, and write them back, with the apply flag, only when
// OK finds every field in range ("Number out of range" on the first bad one, which keeps the
// dialog open). The origin edits are read silently as they are typed, and the glyph view's
// centre marker follows them.
#pragma once

#include <cstdint>

#include "platform/ui/controls.h"

class Ttransformform : public ui::Form {
 public:
  // The origin of the transform, and the first of the value edits.
  ui::Edit *d_x1 = nullptr;
  ui::Edit *d_y1 = nullptr;
  ui::Edit *d_x2 = nullptr;
  ui::Button *IDOk = nullptr;
  ui::Button *IDCancel = nullptr;

 protected:
  // Client size of the dialogs with an origin row and a value row.
  static constexpr int clientwidth = 280;
  static constexpr int labelwidth = 116;
  static constexpr int editwidth = 64;

  // The "Origin (x,y)" row at the top, then the value row with its label and one edit; the OK
  // and Cancel buttons at buttontop.
  void addoriginrow();
  void addvaluerow(int top, const char *label);
  void addbuttons(int buttontop);
  // The creation handler's common part: button heights, the apply flag clear, the place by the
  // main window; the origin edits show the origin (with their change handlers quiet).
  void startform(bool withorigin);
  // The whole value of a double field, as the dialogs show it.
  static std::int32_t shown(double v);
  // OK's reading of the origin edits (one flag for the whole dialog).
  void readorigin(bool &ok, std::int32_t &x, std::int32_t &y);

  virtual void IDOkClick(ui::Object &sender) = 0;
  void IDCancelClick(ui::Object &sender);

  bool filling = false;

 private:
  void origintyped(ui::Edit &edit, std::int32_t &coordinate);
};
