// Node properties: the position of a node and its two control points, given relative to the
// node (control point 1 its in-handle, 2 its out-handle), each with a box saying whether the node
// has it. The caller fills pointdlgparams (mode 1); the dialog copies it into pointdlgresult when
// it shows it, and OK writes the edited values there, with the changed flag set when anything
// differs. It has no Cancel button: closing it by its title bar leaves the changed flag clear.
#pragma once

#include "platform/ui/controls.h"

class Tform_node : public ui::Form {
 public:
  Tform_node();
  ui::Edit *d_x1, *d_y1, *d_x2, *d_y2, *d_x3, *d_y3;
  ui::CheckBox *D_b1, *D_b2;
  ui::Button *d_restore, *IDOk;
  void FormCreate(ui::Object &sender);
  // Shows the values of pointdlgparams again (also the Restore button).
  void shownodevalues();
  void D_b1Click(ui::Object &sender);
  void D_b2Click(ui::Object &sender);
  void IDOkClick(ui::Object &sender);

 private:
  // A control point's edits: its values enabled, or 0 and 0 disabled.
  void showcontrol(ui::Edit &x, ui::Edit &y, bool has, std::int32_t cx, std::int32_t cy);
  void boxchanged(ui::CheckBox &box, bool &has, ui::Edit &x, ui::Edit &y, std::int32_t cx,
                  std::int32_t cy);
  bool filling = false;
};

extern Tform_node *Form_node;

void shownodedialog();
