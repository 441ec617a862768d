// Glyph metrics: the horizontal metrics of the glyph being edited, in six linked fields. The
// caller fills gmetricsorig (result word 0); the dialog edits gmetricswork, whose result word is
// 2 after Cancel or the title bar.
//
// Typing in a field recomputes the others (recalcglyphmetrics); a bad entry shows "Number out
// of range" at once and the field falls back to its starting value. A value whose consequences
// would leave a field's range is refused the same way, the fields staying as they were before it.
#pragma once

#include <cstdint>

#include "platform/ui/controls.h"

struct tgmetrics;

// The fields in their order on the form.
enum Tgmfield : int { gmxmin, gmorigin, gmadvance, gmlsb, gmrsb, gmwidth, gmfieldcount };

// m with field f set to value and the linked values moved by the difference d from its
// previous value: Xmin moves xmax, the origin and the advance line along; the origin moves the
// advance line (LSB - d, RSB + d); the advance line RSB and AW; LSB the origin (- d) and AW; RSB
// and AW the advance line and each other. False (m unchanged) when a value would leave its range
// (-32766..32767; AW 0..32767).
bool recalcglyphmetrics(tgmetrics &m, int f, std::int32_t value);

class Tform_gmetrics : public ui::Form {
 public:
  Tform_gmetrics();
  ui::Edit *D_GMxmin, *D_GMp1, *D_GMp2, *D_GMlsb, *D_GMrsb, *D_GMaw;
  ui::Image *d_picture;
  ui::Button *d_reset, *IDOk, *IDCancel;
  void FormCreate(ui::Object &sender);
  void d_resetClick(ui::Object &sender);
  void IDOkClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);

 private:
  void typed(int f);
  void showvalues(int except);
  ui::Edit *fields_[gmfieldcount];
  bool filling = false;
};

extern Tform_gmetrics *Form_gmetrics;

void showgmetricsdialog();
