// Move points: the current point or the selection moved to an absolute position or by a
// relative offset. The caller fills movedlgparams (the starting position, has-absolute when one
// point is moved); the dialog edits movedlgwork and sets the OK flag of movedlgparams only on OK.
//
// Typing reads the focused edit silently (a text that is no number in -32766..32767 is ignored)
// and, when an absolute position means something, the other pair follows: relative = absolute -
// starting position, or absolute = starting position + relative. A typed value whose coupled
// value would leave -32766..32767 is not taken either, so a move never wraps.
#pragma once

#include "platform/ui/controls.h"

class Tform_move : public ui::Form {
 public:
  Tform_move();
  ui::Edit *d_x1, *d_y1, *d_x2, *d_y2;
  ui::Button *IDOk, *IDCancel;
  void FormCreate(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);

 private:
  void typed(ui::Edit &edit);
  void showvalues(const ui::Edit *except);
  bool filling = false;
};

extern Tform_move *Form_move;

void showmovedialog();
