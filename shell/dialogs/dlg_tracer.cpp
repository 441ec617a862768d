/*
 * Runs the three-page tracing dialog over the one engine that newtracer returns. That engine's
 * picture, crop, filters and zoom outlive the form between openings. opentracer records the font's
 * heights, clears traceapplied, launches the form and reports traceapplied afterwards. Changes to
 * the traced input call dropresult. Previews and the final trace run the kit into the static
 * buffer traced and copy into traceresult only on success. dt_traceClick turns the chosen output
 * size into a target, traces, and pastes into outline; every close frees the engine's bitmaps and
 * saves the controls.
 */
#include "shell/dialogs/dlg_tracer.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>

#include "editor/currentglyph.h"
#include "editor/outlineops.h"
#include "model/bytes.h"
#include "model/messagebox.h"
#include "model/numbers.h"
#include "model/outline.h"
#include "model/outlinebuild.h"
#include "scripts/tracer.h"
#include "shell/dialogs/launch.h"
#include "shell/filecommands.h"
#include "shell/folders.h"
#include "shell/menustates.h"

TForm_Tracer *Form_Tracer = nullptr;

namespace {

// What the trace step writes before it becomes the preview or the trace (static: half a
// megabyte). A failed trace leaves traceresult as it was.
Tnodes traced;

// Set by Trace when contours went into the edit buffer; opentracer's answer.
bool traceapplied = false;

// These are the top-left corner of each page's square view, which is tracerviewsize pixels wide.
constexpr int viewtop = 14, viewleft = 13;
constexpr int sideleft = 438, sidewidth = 209;  // the column right of the view

// Each page gets its own view at the same place, so switching pages keeps the picture in the same
// spot.
ui::PaintBox *addview(ui::TabSheet *page, const char *name) {
  auto *p = new ui::PaintBox(page);
  p->name = name;
  p->setbounds(viewleft, viewtop, tracerviewsize, tracerviewsize);
  return p;
}

ui::Image *addpicture(ui::TabSheet *page, const char *name, int height) {
  auto *i = new ui::Image(page);
  i->name = name;
  i->setbounds(sideleft, 20, sidewidth, height);
  return i;
}

ui::Label *addheading(ui::Control *parent, const char *name, const char *caption, int top) {
  ui::Label *l = addlabel(parent, name, caption, sideleft, top, sidewidth);
  l->setbold(true);
  return l;
}

// A slider under its heading, with the words for its two ends below it (the right one ends at
// the slider's right end: highwidth is its text's width).
ui::TrackBar *addslider(ui::Control *parent, const char *name, const char *heading, int top,
                        int min, int max, int line, int page, const char *low, const char *high,
                        int highwidth) {
  // The heading and the two end labels take the slider's name plus "_label", "_low" and "_high",
  // so every label has a distinct name.
  addheading(parent, (std::string(name) + "_label").c_str(), heading, top);
  auto *t = new ui::TrackBar(parent);
  t->name = name;
  t->setbounds(sideleft, top + 18, sidewidth, 25);
  t->setrange(min, max);
  t->setlinesize(line);
  // A page of 0, as dt_rescale passes, leaves the track bar's own page size.
  if (page > 0) t->setpagesize(page);
  addlabel(parent, (std::string(name) + "_low").c_str(), low, sideleft, top + 44, 60);
  addlabel(parent, (std::string(name) + "_high").c_str(), high, sideleft + sidewidth - highwidth,
           top + 44, highwidth);
  return t;
}

ui::TabSheet *addpage(ui::PageControl *tabs, const char *name, const char *caption) {
  auto *p = new ui::TabSheet(tabs);
  p->name = name;
  p->setcaption(caption);
  return p;
}

// All form code reaches the engine through newtracer, and opentracer calls it once before the form
// opens.
Ttracer &engine() { return newtracer(); }

}  // namespace

TForm_Tracer::TForm_Tracer() {
  name = "Form_Tracer";
  setcaption("Trace graphic");

  dt_tabs = new ui::PageControl(this);
  dt_tabs->name = "dt_tabs";
  dt_tabs->setbounds(16, 16, 679, 456);
  // After a tab click, stepbuttons enables Previous and Next for the page now shown.
  dt_tabs->onchange = [this](ui::Object &s) { TabChange(s); };

  // Step 1: load and crop.
  DLG_TAB1 = addpage(dt_tabs, "DLG_TAB1", "Load and crop");
  PaintBox1 = addview(DLG_TAB1, "PaintBox1");
  PaintBox1->onpaint = [this](ui::Object &, ui::Canvas &c) { PaintView1(c); };
  // The right button or Ctrl pans, and a plain left drag draws the crop rectangle.
  PaintBox1->onmousedown = [this](ui::Object &, ui::Mousebutton b, ui::Shiftstate s, int x, int y) {
    MouseDown(b, s, x, y);
  };
  PaintBox1->onmousemove = [this](ui::Object &, ui::Shiftstate s, int x, int y) {
    MouseMove(s, x, y);
  };
  PaintBox1->onmouseup = [this](ui::Object &, ui::Mousebutton b, ui::Shiftstate s, int x, int y) {
    MouseUp(b, s, x, y);
  };
  // Zoom by wheel acts only on page 1 (see WheelUp). handled is set for every wheel event,
  // including a zero delta.
  PaintBox1->onmousewheel = [this](ui::Object &, ui::Shiftstate, int delta, int, int,
                                   bool &handled) {
    if (delta > 0) WheelUp();
    if (delta < 0) WheelDown();
    handled = true;
  };
  dt_step1 = addpicture(DLG_TAB1, "dt_step1", 178);
  dt_load = addbutton(DLG_TAB1, "dt_load", "Load graphic", sideleft, 214, 120, false, false);
  dt_load->onclick = [this](ui::Object &s) { dt_loadClick(s); };
  addheading(DLG_TAB1, "dt_scale_label", "Output size:", 256);
  // Create fills this list in the order dt_traceClick expects: 0 caps height, 1 x-height, 2 same
  // scale as last trace, 3 em.
  dt_scale = addlist(DLG_TAB1, "dt_scale", {}, sideleft, 276, sidewidth);
  addheading(DLG_TAB1, "dt_zoom_label", "Zoom:", 318);
  dt_minus = new ui::SpeedButton(DLG_TAB1);
  dt_minus->name = "dt_minus";
  dt_minus->setbounds(sideleft, 338, 23, 23);
  dt_minus->setcaption("-");
  dt_minus->setbold(true);
  dt_minus->onclick = [this](ui::Object &s) { dt_minusClick(s); };
  dt_zoom = addedit(DLG_TAB1, "dt_zoom", sideleft + 27, 338, 72);
  // The field is read-only because the zoom changes only through the buttons and the wheel;
  // showzoom writes the percentage.
  dt_zoom->setreadonly(true);
  dt_plus = new ui::SpeedButton(DLG_TAB1);
  dt_plus->name = "dt_plus";
  dt_plus->setbounds(sideleft + 103, 338, 23, 23);
  dt_plus->setcaption("+");
  dt_plus->setbold(true);
  dt_plus->onclick = [this](ui::Object &s) { dt_plusClick(s); };

  // Step 2: filter and resample.
  DLG_TAB2 = addpage(dt_tabs, "DLG_TAB2", "Filter and resample");
  PaintBox2 = addview(DLG_TAB2, "PaintBox2");
  PaintBox2->onpaint = [this](ui::Object &, ui::Canvas &c) { PaintView2(c); };
  dt_step2 = addpicture(DLG_TAB2, "dt_step2", 178);
  dt_threshold = addslider(DLG_TAB2, "dt_threshold", "Black/white threshold:", 214, 1, 254, 5, 20,
                           "White", "Black", 40);
  dt_threshold->onchange = [this](ui::Object &s) { ThresholdChange(s); };
  dt_resample = addcheckbox(DLG_TAB2, "dt_resample", "Resample", sideleft, 296, sidewidth);
  dt_resample->onchange = [this](ui::Object &s) { dt_resampleChange(s); };
  dt_invert = addcheckbox(DLG_TAB2, "dt_invert", "Invert image", sideleft, 322, sidewidth);
  dt_invert->onchange = [this](ui::Object &s) { dt_invertChange(s); };

  // Step 3: trace.
  DLG_TAB3 = addpage(dt_tabs, "DLG_TAB3", "Trace");
  PaintBox3 = addview(DLG_TAB3, "PaintBox3");
  PaintBox3->onpaint = [this](ui::Object &, ui::Canvas &c) { PaintView3(c); };
  dt_step3 = addpicture(DLG_TAB3, "dt_step3", 78);
  dt_nodes = addfield(DLG_TAB3, "dt_nodes", "Node count:", sideleft, 112, 88, 80);
  dt_nodes->setreadonly(true);
  dt_rescale =
      addslider(DLG_TAB3, "dt_rescale", "Input resolution:", 150, 10, 100, 5, 0, "Low", "High", 34);
  dt_rescale->onchange = [this](ui::Object &s) { rescaleChange(s); };
  // Curvature 0..133 becomes the kit's alphamax as position/100, that is 0..1.33.
  dt_alpha = addslider(DLG_TAB3, "dt_alpha", "Curvature (optional):", 220, 0, 133, 5, 10, "Lines",
                       "Curves", 50);
  dt_alpha->onchange = [this](ui::Object &s) { alphaChange(s); };
  // Despeckle 1..50 goes to the kit as the turd size unchanged.
  dt_turd =
      addslider(DLG_TAB3, "dt_turd", "Despeckle (optional):", 290, 1, 50, 5, 10, "None", "Max", 32);
  dt_turd->onchange = [this](ui::Object &s) { TurdChange(s); };
  dt_shownodes = addcheckbox(DLG_TAB3, "dt_shownodes", "Show nodes", sideleft, 362, 110);
  dt_shownodes->onchange = [this](ui::Object &s) { dt_shownodesChange(s); };
  dt_autopreview = addcheckbox(DLG_TAB3, "dt_autopreview", "Auto preview", sideleft, 386, 110);
  dt_autopreview->onchange = [this](ui::Object &s) { dt_autopreviewChange(s); };
  dt_preview = addbutton(DLG_TAB3, "dt_preview", "Preview", sideleft + sidewidth - 87, 372, 87,
                         false, false);
  dt_preview->onclick = [this](ui::Object &s) { dt_previewClick(s); };

  // The steps and the two ends, along the bottom.
  dt_previous = addbutton(this, "dt_previous", "Previous", 343, 488, 80, false, false);
  dt_previous->onclick = [this](ui::Object &s) { dt_previousClick(s); };
  dt_next = addbutton(this, "dt_next", "Next", 431, 488, 80, false, false);
  dt_next->onclick = [this](ui::Object &s) { dt_nextClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 527, 488, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  dt_trace = addbutton(this, "dt_trace", "Trace", 615, 488, 80, true, false);
  dt_trace->onclick = [this](ui::Object &s) { dt_traceClick(s); };

  OpenPictureDialog1.title = "Load graphic";
  setupdialogform(*this, 709, 529);
  oncreate = [this](ui::Object &s) { Create(s); };
  // The close box ends the dialog as Cancel does; Trace closes the same way.
  onclose = [this](ui::Object &, ui::Closeaction &) { closing(); };
}

// ---- Helpers ----

void TForm_Tracer::dropresult() {
  // Clearing previewmade lets the next paint of the trace view make a new preview when Auto
  // preview is on.
  clearnodes(traceresult);
  previewmade = false;
}

void TForm_Tracer::repaintviews() {
  // All three views repaint because each draws from the same engine state.
  for (ui::PaintBox *p : {PaintBox1, PaintBox2, PaintBox3}) p->invalidate();
}

void TForm_Tracer::stepbuttons() {
  // Pages are 0..2, so Previous is off on the first page and Next is off on the last.
  const int page = dt_tabs->activepageindex();
  dt_previous->setenabled(page != 0);
  dt_next->setenabled(page != 2);
}

void TForm_Tracer::zoomed(double zoom) {
  showzoom(zoom);
  repaintviews();
}

void TForm_Tracer::closing() {
  // This runs on every close, whether by Trace, Cancel or the close box. It frees the bitmaps and
  // keeps the controls' values for the next opening.
  engine().freebitmaps();
  savesettings();
}

// ---- Form methods ----

void TForm_Tracer::shownodes() {
  // With no contours the count is 0 without asking lastslot.
  const int count = traceresult.ncontours > 0 ? lastslot(traceresult) : 0;
  dt_nodes->settext(inttext(count));
  // The red colour only warns; Trace decides by the result's modified flag and by the paste.
  dt_nodes->settextcolour(count > 1500 ? ui::rgbcolour(255, 0, 0) : ui::rgbcolour(0, 0, 0));
}

void TForm_Tracer::showzoom(double zoom) {
  // Zoom 1.5 shows "150%". Halves round to even, so 0.125 shows "12%".
  dt_zoom->settext(inttext(roundhalfeven(100.0 * zoom)) + "%");
}

void TForm_Tracer::GetParamControls() {
  // Parameters start from the kit defaults each time, so only curvature and despeckle come from
  // the dialog. Both are also written to tracersettings at once.
  tracekit::Params p = tracekit::getkitdefaults();
  p.setalphamax(dt_alpha->position() / 100.0);
  p.setturdsize(dt_turd->position());
  tracersettings.curvature = dt_alpha->position();
  tracersettings.despeckle = dt_turd->position();
  engine().params = p;
}

// Position 10 gives 9/100 + 0.2 = 0.29, and 100 gives 0.99 + 0.2 = 1.19.
double TForm_Tracer::GetRescale() { return (dt_rescale->position() - 1) / 100.0 + 0.2; }

void TForm_Tracer::dopreview(bool painting) {
  Ttracer &t = engine();
  if (t.haspicture()) {
    // Made once for these settings, even when it comes out empty or fails.
    previewmade = true;
    // An exception from preparing or running the kit is caught here, and a run that doesn't return
    // traced is ignored, so traceresult keeps its old preview in both cases.
    try {
      GetParamControls();
      if (t.preparetrace(GetRescale()) && runtrace(t.job, traced) == Ttraceoutcome::traced)
        copynodes(traceresult, traced);
    } catch (const std::exception &) {
      // The preview stays as it was.
    }
  }
  // painting is true when called from PaintView3, which is already drawing, so no further repaint
  // is requested.
  shownodes();
  if (!painting) repaintviews();
}

TForm_Tracer::Ttraced TForm_Tracer::trace(std::int32_t target, double lastscale) {
  Ttracer &t = engine();
  // With no picture nothing is traced; dt_traceClick then closes the form without adding contours.
  if (!t.haspicture()) return Ttraced::nopicture;
  GetParamControls();
  if (!t.preparetrace(GetRescale())) return Ttraced::failed;
  Ttracejob &job = t.job;
  // A positive target asks for that height in font units. Target 0 (same scale as last trace) uses
  // lastscale instead.
  if (target >= 1) {
    job.target = target;
  } else {
    // Scaled by the request: a target other than the work height, which the request overrides.
    job.target = job.workheight - 1;
    // lastscale divided by this picture's inputscale keeps the font units per picture pixel of the
    // last fixed-size trace.
    job.scalerequest = lastscale / job.inputscale;
  }
  job.finaltrace = true;
  // A failed run keeps traceresult as it was and repaints; the caller leaves the dialog open.
  if (runtrace(job, traced) != Ttraceoutcome::traced) {
    repaintviews();
    return Ttraced::failed;
  }
  copynodes(traceresult, traced);
  previewmade = true;
  // A target equal to the work height needs no scaling: the scale used is then 1.
  if (target >= 1)
    lasttracescale = job.inputscale * (job.scalerequest != 0 ? job.scalerequest : 1.0);
  shownodes();
  repaintviews();
  return Ttraced::traced;
}

void TForm_Tracer::savesettings() {
  Ttracersettings &s = tracersettings;
  // Checkboxes are stored as their checked state. sizeindex keeps the combo index, which Create
  // restores.
  s.autopreview = dt_autopreview->checked();
  s.invert = dt_invert->checked();
  s.resample = dt_resample->checked();
  s.shownodes = dt_shownodes->checked();
  s.sizeindex = dt_scale->itemindex();
  s.resolution = dt_rescale->position();
  s.curvature = dt_alpha->position();
  s.despeckle = dt_turd->position();
  s.threshold = dt_threshold->position();
}

// ---- Events ----

void TForm_Tracer::Create(ui::Object &) {
  setbuttonheights(*this);
  const std::string icons = datafolder + "/icons/";
  dt_step1->setimagefile(icons + "tracestep1.png");
  dt_step2->setimagefile(icons + "tracestep2.png");
  dt_step3->setimagefile(icons + "tracestep3.png");
  Ttracer &t = engine();
  // The picture of the last opening comes back from its file, uncropped.
  if (!t.filename.empty()) t.settracerimage();
  // Each opening starts with no preview, even if one was shown last time.
  dropresult();
  for (const char *line :
       {"Uppercase height", "Lowercase height", "Same scale as last trace", "EM unit height"})
    dt_scale->additem(line);
  // The handlers read and write the settings: work from a copy.
  const Ttracersettings s = tracersettings;
  t.setthreshold(s.threshold);
  t.setinvert(s.invert != 0);
  t.setresample(s.resample != 0);
  // The combo items are added just above, so this index can select one.
  dt_scale->setitemindex(s.sizeindex);
  dt_invert->setchecked(s.invert != 0);
  dt_resample->setchecked(s.resample != 0);
  dt_threshold->setposition(s.threshold);
  showzoom(t.zoom());
  dt_rescale->setposition(s.resolution);
  dt_alpha->setposition(s.curvature);
  dt_turd->setposition(s.despeckle);
  dt_autopreview->setchecked(s.autopreview != 0);
  dt_shownodes->setchecked(s.shownodes != 0);
  // The Preview button is needed only with Auto preview off; dt_autopreviewChange keeps it in
  // step.
  dt_preview->setenabled(!dt_autopreview->checked());
  // Each opening starts on the first page with the step buttons set for it.
  dt_tabs->setactivepageindex(0);
  stepbuttons();
  shownodes();
}

void TForm_Tracer::dt_loadClick(ui::Object &) {
  // The folder of the last picture loaded (also by an earlier opening of the dialog), else the
  // font's.
  std::string last = OpenPictureDialog1.initialdir;
  if (last.empty() && !engine().filename.empty())
    last = std::filesystem::path(engine().filename).parent_path().string();
  OpenPictureDialog1.initialdir = companionfolder(last);
  // Only a failed load shows a message. In every case the preview is dropped and the zoom is shown
  // again.
  if (engine().loadtracerimage(OpenPictureDialog1) == Tloadresult::failed)
    showmessagebox("Unable to load graphic.", "Error", mbOK | mbIconWarning);
  dropresult();
  zoomed(engine().zoom());
}

void TForm_Tracer::dt_minusClick(ui::Object &) { zoomed(engine().zoomtracerout()); }
void TForm_Tracer::dt_plusClick(ui::Object &) { zoomed(engine().zoomtracerin()); }

void TForm_Tracer::WheelUp() {
  // Wheel zoom is limited to the crop page; on the other pages the wheel does nothing.
  if (dt_tabs->activepageindex() == 0) zoomed(engine().zoomtracerin());
}

void TForm_Tracer::WheelDown() {
  if (dt_tabs->activepageindex() == 0) zoomed(engine().zoomtracerout());
}

void TForm_Tracer::MouseDown(ui::Mousebutton button, ui::Shiftstate shift, int x, int y) {
  Ttracer &t = engine();
  // The start point is always recorded. A pan begins only with a picture and a press strictly
  // inside the view.
  if (button == ui::Mousebutton::right || (shift & ui::ssCtrl)) {
    panstartx = x;
    panstarty = y;
    if (t.haspicture() && x > 0 && x < tracerviewsize && y > 0 && y < tracerviewsize) {
      panning = true;
      // The offset at the press is kept so MouseMove sets the offset from it plus the total mouse
      // travel, rather than by increments.
      panoffsetx = t.offsetx();
      panoffsety = t.offsety();
      cursorsizeall();
    }
    return;
  }
  if (button != ui::Mousebutton::left || !t.haspicture()) return;
  // A new left press discards any existing crop before the new rectangle is drawn.
  if (t.hascrop()) {
    t.dropcrop();
    repaintviews();
  }
  dragging = true;
  // The rectangle starts at zero size at the press, and MouseMove moves only its right and bottom
  // corner.
  dragrect = ui::Rect{x, y, x, y};
}

void TForm_Tracer::MouseMove(ui::Shiftstate shift, int x, int y) {
  // Releasing both the right button and Ctrl ends a pan at the next move, even without a MouseUp.
  if (!(shift & (ui::ssRight | ui::ssCtrl)) && panning) {
    panning = false;
    cursorarrow();
  }
  Ttracer &t = engine();
  if (!t.haspicture()) return;
  if (panning) {
    // Leaving the view ends the pan at once and keeps the offset reached.
    if (x < 0 || y < 0 || x > tracerviewsize || y > tracerviewsize) {
      panning = false;
      cursorarrow();
      return;
    }
    // Dragging 10 pixels right from offset 50 sets offset 40, so the picture follows the mouse.
    t.setviewoffset(panoffsetx - (x - panstartx), panoffsety - (y - panstarty));
    repaintviews();
  } else if (dragging) {
    // The rectangle's moving corner stays inside the view.
    auto inview = [](int v) {
      // Positions below 1 or above 32276 fall back to 1, and anything past the view is capped at
      // tracerviewsize - 2. For example, x = -5 gives 1.
      if (v < 1 || v > 32276) v = 1;
      return v > tracerviewsize - 1 ? tracerviewsize - 2 : v;
    };
    dragrect.right = inview(x);
    dragrect.bottom = inview(y);
    repaintviews();
  }
}

void TForm_Tracer::MouseUp(ui::Mousebutton button, ui::Shiftstate shift, int, int) {
  // A release with the right button or Ctrl ends any pan and returns at once.
  if (button == ui::Mousebutton::right || (shift & ui::ssCtrl)) {
    panning = false;
    cursorarrow();
    return;
  }
  Ttracer &t = engine();
  if (!t.haspicture() || !dragging) return;
  t.setcropfromview(dragrect);  // any corner order; 1 pixel or less: no crop
  // A new crop changes what is traced, so the preview is dropped.
  dropresult();
  dragging = false;
  repaintviews();
}

void TForm_Tracer::PaintView1(ui::Canvas &canvas) {
  engine().paintcropview(canvas, dragging, dragrect);
}

void TForm_Tracer::PaintView2(ui::Canvas &canvas) { engine().paintfilterview(canvas); }

void TForm_Tracer::PaintView3(ui::Canvas &canvas) {
  // Only a preview not yet tried is made here, so an empty result isn't retried on every paint.
  if (dt_autopreview->checked() && traceresult.ncontours == 0 && !previewmade) dopreview(true);
  engine().painttraceview(canvas, traceresult, dt_shownodes->checked());
}

void TForm_Tracer::ThresholdChange(ui::Object &) {
  Ttracer &t = engine();
  t.setthreshold(dt_threshold->position());
  // Only the threshold change calls filterimage here; resample and invert just set the engine's
  // flags.
  t.filterimage();
  dropresult();
  repaintviews();
}

void TForm_Tracer::dt_resampleChange(ui::Object &) {
  engine().setresample(dt_resample->checked());
  dropresult();
  repaintviews();
}

void TForm_Tracer::dt_invertChange(ui::Object &) {
  engine().setinvert(dt_invert->checked());
  dropresult();
  repaintviews();
}

void TForm_Tracer::rescaleChange(ui::Object &) {
  // Page-3 settings don't drop the preview. With Auto preview off, the old preview stays shown
  // until Preview is pressed.
  if (dt_autopreview->checked()) dopreview();
}

void TForm_Tracer::alphaChange(ui::Object &) {
  if (dt_autopreview->checked()) dopreview();
}

void TForm_Tracer::TurdChange(ui::Object &) {
  if (dt_autopreview->checked()) dopreview();
}

void TForm_Tracer::dt_shownodesChange(ui::Object &) { repaintviews(); }

void TForm_Tracer::dt_autopreviewChange(ui::Object &) {
  dt_preview->setenabled(!dt_autopreview->checked());
  // Turning Auto preview on repaints, so PaintView3 can make a preview if none was tried.
  repaintviews();
}

void TForm_Tracer::dt_previewClick(ui::Object &) { dopreview(); }

void TForm_Tracer::TabChange(ui::Object &) { stepbuttons(); }

void TForm_Tracer::dt_previousClick(ui::Object &) {
  const int page = dt_tabs->activepageindex();
  if (page > 0) dt_tabs->setactivepageindex(page - 1);
  stepbuttons();
}

void TForm_Tracer::dt_nextClick(ui::Object &) {
  const int page = dt_tabs->activepageindex();
  if (page < 2) dt_tabs->setactivepageindex(page + 1);
  stepbuttons();
}

void TForm_Tracer::dt_traceClick(ui::Object &) {
  const Ttracerheights &h = tracerheights;
  const int index = dt_scale->itemindex();
  std::int32_t target;
  // An index of -1 falls to the default, the caps height, as index 0 does.
  switch (index) {
    case 1:
      target = h.xheight;
      break;
    case 2:
      target = 0;
      break;
    case 3:
      target = h.unitsperem;
      break;
    default:
      target = h.capsheight;
      break;
  }
  // A font without that height (or with a meaningless one) traces at its em.
  if (index != 2 && target < 1) target = h.unitsperem;
  // lasttracescale is read only when target is 0.
  const Ttraced result = trace(target, lasttracescale);
  if (result == Ttraced::failed) return;  // the engine said so; the dialog goes on
  if (result == Ttraced::traced && traceresult.ncontours > 0) {
    // modified marks a trace the conversion cut short; it is refused and the dialog stays open.
    if (traceresult.modified) {
      showmessagebox("Trace contains too many nodes.", "Error", mbOK | mbIconWarning);
      return;
    }
    marksmooth(traceresult);
    const int added = pasteoutline(outline, traceresult);
    if (added == 0) {  // the edit buffer has no room for it
      showmessagebox("Trace contains too many nodes.", "Error", mbOK | mbIconWarning);
      return;
    }
    outline.pscurves = true;
    // The traced contours come in selected.
    nselected = std::uint16_t(std::min<long>(long(nselected) + added, 65535));
    // This flag is set only when contours were pasted. A trace without contours closes the dialog
    // with traceapplied still false.
    traceapplied = true;
  }
  close();
}

void TForm_Tracer::IDCancelClick(ui::Object &) {
  // Cancel drops the preview first; the close handler then frees the bitmaps and saves the
  // settings.
  dropresult();
  close();
}

bool opentracer(std::int32_t xheight, std::int32_t capsheight, std::int32_t unitsperem) {
  // The heights are stored before launch so dt_traceClick can read them.
  tracerheights = Ttracerheights{xheight, capsheight, unitsperem};
  newtracer();
  // The flag is reset before each opening, and only dt_traceClick sets it.
  traceapplied = false;
  launchdialog(Form_Tracer);
  // traceapplied is read once launchdialog returns.
  return traceapplied;
}
