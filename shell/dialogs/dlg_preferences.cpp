/*
 * Shows the view preferences and writes them back only when OK is pressed. FormCreate loads each
 * control from its preference variable, and IDOkClick stores each control's state as 0 or 1,
 * except the sensitivity, which is stored as the slider position. Cancel and the title bar close
 * the form without writing anything.
 */
#include "shell/dialogs/dlg_preferences.h"

#include "editor/viewsettings.h"
#include "shell/dialogs/launch.h"
#include "shell/settings.h"

Tform_preferences *form_preferences = nullptr;

namespace {

// The point pick distance, in pixels, from "Low" to "High".
constexpr int leastsensitivity = 3, mostsensitivity = 7;

}  // namespace

Tform_preferences::Tform_preferences() {
  name = "form_preferences";
  setcaption("Preferences");
  d_editgroup = addgroup(this, "d_editgroup", "Edit window", 12, 10, 336, 160);
  addlabel(d_editgroup, "d_senslabel", "Point sensitivity:", 10, 8, 114);
  addlabel(d_editgroup, "d_senslow", "Low", 126, 8, 28);
  d_sens = new ui::TrackBar(d_editgroup);
  d_sens->name = "d_sens";
  d_sens->setbounds(156, 4, 120, 25);
  // With a line size and a page size of 1, every step of the slider changes the pick distance by
  // one pixel.
  d_sens->setlinesize(1);
  d_sens->setpagesize(1);
  addlabel(d_editgroup, "d_senshigh", "High", 280, 8, 40);
  d_rulers = addcheckbox(d_editgroup, "d_rulers", "Show rulers", 10, 40, 310);
  d_lines = addcheckbox(d_editgroup, "d_lines", "Show horizontal markers", 10, 64, 310);
  d_antialias = addcheckbox(d_editgroup, "d_antialias", "Anti-alias (smooth) contours", 10, 88, 310);
  d_pastemode = addcheckbox(d_editgroup, "d_pastemode", "Paste to make composite glyphs", 10, 112, 310);
  d_mapgroup = addgroup(this, "d_mapgroup", "Mapping window", 12, 178, 336, 52);
  d_enresize = addcheckbox(d_mapgroup, "d_enresize", "Enable row resizing", 10, 4, 310);
  d_toolgroup = addgroup(this, "d_toolgroup", "Toolbox", 12, 238, 336, 52);
  d_enhoriz = addcheckbox(d_toolgroup, "d_enhoriz", "Horizontal orientation", 10, 4, 310);
  IDOk = addbutton(this, "IDOk", "OK", 180, 302, 80, true, false);
  IDOk->onclick = [this](ui::Object &s) { IDOkClick(s); };
  IDCancel = addbutton(this, "IDCancel", "Cancel", 268, 302, 80, false, true);
  IDCancel->onclick = [this](ui::Object &s) { IDCancelClick(s); };
  setupdialogform(*this, 360, 338);
  oncreate = [this](ui::Object &s) { FormCreate(s); };
}

void Tform_preferences::FormCreate(ui::Object &) {
  setbuttonheights(*this);
  // The range is set before the position, so the stored sensitivity is placed on the 3 to 7 scale.
  d_sens->setrange(leastsensitivity, mostsensitivity);
  d_sens->setposition(sensitivity);
  d_rulers->setchecked(showrulers != 0);
  d_lines->setchecked(showlines != 0);
  d_antialias->setchecked(smoothcontours != 0);
  // The box is inverted: it is ticked when pasteascontours is 0, that is, when pasting makes
  // composite glyphs.
  d_pastemode->setchecked(pasteascontours == 0);
  d_enresize->setchecked(rowresize != 0);
  d_enhoriz->setchecked(toolboxhorizontal != 0);
}

void Tform_preferences::IDOkClick(ui::Object &) {
  sensitivity = d_sens->position();
  showrulers = d_rulers->checked() ? 1 : 0;
  showlines = d_lines->checked() ? 1 : 0;
  smoothcontours = d_antialias->checked() ? 1 : 0;
  // The inversion is undone here, so an unchanged box writes back the same pasteascontours value.
  pasteascontours = d_pastemode->checked() ? 0 : 1;
  rowresize = d_enresize->checked() ? 1 : 0;
  toolboxhorizontal = d_enhoriz->checked() ? 1 : 0;
  close();
}

void Tform_preferences::IDCancelClick(ui::Object &) { close(); }

void showpreferencesdialog() { launchdialog(form_preferences); }
