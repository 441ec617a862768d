// Trace graphic: the three-step dialog over the tracing engine (scripts/tracer.h).
//
// Step 1 loads a picture, zooms and pans it and crops it with the mouse, and chooses the output
// size; step 2 turns it into two colours (threshold, resample, invert); step 3 sets the trace
// parameters and shows a preview with its node count. Trace traces at the output size and
// appends the contours to the edit buffer (`outline`); Cancel and the close box leave it alone.
//
// Previews: `traceresult` holds the preview of the current settings, or nothing. Every change
// on pages 1 and 2 drops it; on page 3 a change makes a new one at once with Auto preview on.
// With Auto preview on, painting the trace view makes a missing preview once per settings
// change: a preview without contours is not made again until a setting changes.
//
// Trace: a trace the conversion cut short ("Trace contains too many nodes."), one the edit
// buffer has no room for (the same message) and one the tracing kit failed (the engine's own
// message) add nothing and leave the dialog open with its settings. The settings and the scale
// of the last trace at a fixed output size are remembered for the run (tracersettings,
// lasttracescale).
#pragma once

#include <cstdint>

#include "platform/ui/controls.h"
#include "platform/ui/filedialog.h"

class TForm_Tracer : public ui::Form {
 public:
  TForm_Tracer();

  ui::PageControl *dt_tabs;
  ui::TabSheet *DLG_TAB1, *DLG_TAB2, *DLG_TAB3;
  ui::Button *dt_previous, *dt_next, *IDCancel, *dt_trace;
  // Step 1
  ui::PaintBox *PaintBox1;
  ui::Button *dt_load;
  ui::ComboBox *dt_scale;
  ui::Edit *dt_zoom;
  ui::SpeedButton *dt_minus, *dt_plus;
  // Step 2
  ui::PaintBox *PaintBox2;
  ui::TrackBar *dt_threshold;
  ui::CheckBox *dt_resample, *dt_invert;
  // Step 3
  ui::PaintBox *PaintBox3;
  ui::Edit *dt_nodes;
  ui::TrackBar *dt_rescale, *dt_alpha, *dt_turd;
  ui::CheckBox *dt_shownodes, *dt_autopreview;
  ui::Button *dt_preview;
  // The instruction pictures of the three steps.
  ui::Image *dt_step1, *dt_step2, *dt_step3;
  ui::FileDialog OpenPictureDialog1{ui::FileDialog::Mode::open};

  // The node count of the preview, red above 1500.
  void shownodes();
  // dt_zoom := the zoom in percent.
  void showzoom(double zoom);
  // The kit parameters from the curvature and despeckle bars, handed to the engine.
  void GetParamControls();
  // The input scale of the resolution bar: 0.29 .. 1.19.
  double GetRescale();
  // A new preview of the current settings into traceresult (kept as it was when the kit
  // fails); then the node count and, unless painting, a repaint.
  void dopreview(bool painting = false);
  enum class Ttraced { nopicture, traced, failed };
  // The final trace into traceresult: to target font units high, or with target 0 at lastscale
  // font units per picture pixel.
  Ttraced trace(std::int32_t target, double lastscale);
  void savesettings();

  void Create(ui::Object &sender);
  void dt_loadClick(ui::Object &sender);
  void dt_minusClick(ui::Object &sender);
  void dt_plusClick(ui::Object &sender);
  void WheelUp();
  void WheelDown();
  void MouseDown(ui::Mousebutton button, ui::Shiftstate shift, int x, int y);
  void MouseMove(ui::Shiftstate shift, int x, int y);
  void MouseUp(ui::Mousebutton button, ui::Shiftstate shift, int x, int y);
  void PaintView1(ui::Canvas &canvas);
  void PaintView2(ui::Canvas &canvas);
  void PaintView3(ui::Canvas &canvas);
  void ThresholdChange(ui::Object &sender);
  void dt_resampleChange(ui::Object &sender);
  void dt_invertChange(ui::Object &sender);
  void rescaleChange(ui::Object &sender);
  void alphaChange(ui::Object &sender);
  void TurdChange(ui::Object &sender);
  void dt_shownodesChange(ui::Object &sender);
  void dt_autopreviewChange(ui::Object &sender);
  void dt_previewClick(ui::Object &sender);
  void TabChange(ui::Object &sender);
  void dt_previousClick(ui::Object &sender);
  void dt_nextClick(ui::Object &sender);
  void dt_traceClick(ui::Object &sender);
  void IDCancelClick(ui::Object &sender);

  // The crop view's mouse state (view pixels).
  bool panning = false, dragging = false;
  ui::Rect dragrect{};
  int panstartx = 0, panstarty = 0;
  std::int32_t panoffsetx = 0, panoffsety = 0;
  // A preview was made (or tried) for the current settings.
  bool previewmade = false;

 private:
  // A setting the preview depends on changed: the preview is dropped.
  void dropresult();
  void repaintviews();
  void stepbuttons();
  void zoomed(double zoom);
  void closing();
};

extern TForm_Tracer *Form_Tracer;

// Opens Trace graphic with the font's heights (kept in tracerheights), making the engine on
// first use. True when a trace was appended to `outline`; false leaves `outline` untouched.
bool opentracer(std::int32_t xheight, std::int32_t capsheight, std::int32_t unitsperem);
