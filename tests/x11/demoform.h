// A dialog holding one of each control the dialogs choose with: drop-down lists, radio buttons
// in a group box and on the form, a slider, speed buttons beside a value box, a read-only edit
// in red, a fixed-pitch list, pages with a picture, a list view with check boxes and columns.
// The window tests open it on the real GTK widget set: the form test checks where everything
// stands, the controls test drives each control with real input.
#pragma once

#include <string>

#include "platform/ui/controls.h"
#include "shell/dialogs/launch.h"

// Every control gets its name and bounds through place, so a test can find it by name and compare
// where it stands with the bounds set here; the form test's "controls" row lists these dm_ names.
class Demoform : public ui::Form {
 public:
  // The form test's "controls" row expects these as the client size the X server reports, and the
  // constructor hands the same values to setupdialogform as its last step.
  static constexpr int clientwidth = 560, clientheight = 420;

  // picture: a PNG file the first page shows.
  explicit Demoform(const std::string &picture) {
    name = "Demoform";
    setcaption("Controls");
    // The label helper fixes the height at 17, so only left, top and width are given here.
    caption = label("dm_caption", "Output size:", 12, 12, 160);
    caption->setbold(true);
    list = new ui::ComboBox(this);
    place(list, "dm_list", 12, 32, 170, 27);
    for (const char *s : {"Uppercase height", "Lowercase height", "Same scale as last trace",
                          "EM unit height"})
      list->additem(s);
    list->setitemindex(0);
    // The dropdown style lets the box hold text that is none of its items; "my action" is set
    // after the three items are added.
    typed = new ui::ComboBox(this, ui::Combostyle::dropdown);
    place(typed, "dm_typed", 12, 68, 170, 27);
    for (const char *s : {"accents", "ligatures", "smallcaps"}) typed->additem(s);
    typed->settext("my action");

    group = new ui::GroupBox(this);
    // The three radios below are children of the group, so their left and top count from the
    // group; the form test adds the group's place and client origin to find them in the window.
    place(group, "dm_group", 12, 104, 200, 92);
    group->setcaption("Run Action on:");
    current = radio(group, "dm_current", "Current glyph only", 8, 2);
    all = radio(group, "dm_all", "All glyphs", 8, 24);
    range = radio(group, "dm_range", "Glyph range:", 8, 46);
    // Only the group's first radio is checked here; the two radios on the form itself are left
    // unchecked.
    current->setchecked(true);
    // Width 205 overrides the radio helper's default of 180 for these longer captions.
    postscript = radio(this, "dm_ps", "PostScript (em size=1000)", 12, 202, 205);
    truetype = radio(this, "dm_tt", "TrueType (em size=2048)", 12, 224, 205);

    slider = new ui::TrackBar(this);
    place(slider, "dm_slider", 12, 250, 200, 25);
    // Range 1 to 254 with the thumb at 128; an arrow key moves 5 and a page step moves 20.
    slider->setrange(1, 254);
    slider->setlinesize(5);
    slider->setpagesize(20);
    slider->setposition(128);
    // The two labels sit under the slider's ends: White starts at its left edge 12, and Black, at
    // 172 with width 40, ends at 212, the slider's right edge (12 + 200).
    label("dm_white", "White", 12, 276, 60);
    label("dm_black", "Black", 172, 276, 40);

    // The row at top 302 is packed: minus spans 12 to 30, the value box 31 to 87, plus 88 to 106,
    // and the read-only box starts at 120.
    minus = speed("dm_minus", "-", 12);
    value = new ui::Edit(this);
    place(value, "dm_value", 31, 302, 56, 22);
    value->settext("-45");
    plus = speed("dm_plus", "+", 88);
    nodes = new ui::Edit(this);
    place(nodes, "dm_nodes", 120, 302, 92, 22);
    // This box is read-only and shows its text in red.
    nodes->setreadonly(true);
    nodes->settextcolour(ui::rgbcolour(255, 0, 0));
    nodes->settext("1501");

    gasp = new ui::ListBox(this);
    place(gasp, "dm_gasp", 12, 334, 200, 74);
    // Fixed pitch keeps the space-padded columns of the three rows lined up.
    gasp->setfixedpitch(true);
    gasp->additem("0-8       GRAYSCALE        NOTHING");
    gasp->additem("9-16      GRIDFIT          SMOOTHING");
    gasp->additem("17-65535  GRAY/GRIDFIT     SMOOTHING/GRIDFIT");

    tabs = new ui::PageControl(this);
    place(tabs, "dm_tabs", 228, 12, 320, 190);
    // Tab sheets are not placed with place, so their names are set directly.
    page1 = new ui::TabSheet(tabs);
    page1->name = "dm_page1";
    page1->setcaption("Load and crop");
    image = new ui::Image(page1);
    place(image, "dm_picture", 10, 10, 32, 32);
    image->setimagefile(picture);
    load = new ui::Button(page1);
    place(load, "dm_load", 60, 10, 110, 25);
    load->setcaption("Load graphic");
    page2 = new ui::TabSheet(tabs);
    page2->name = "dm_page2";
    page2->setcaption("Trace");
    shownodes = new ui::CheckBox(page2);
    place(shownodes, "dm_shownodes", 10, 10, 120, 19);
    shownodes->setcaption("Show nodes");
    // The form test's list names none of the second page's controls.
    pageedit = new ui::Edit(page2);
    place(pageedit, "dm_pageedit", 10, 40, 80, 23);

    features = new ui::ListView(this);
    place(features, "dm_features", 228, 212, 320, 150);
    // Check boxes are on. The three column widths, 90 + 60 + 150 = 300, fit in the view's width of
    // 320.
    features->setcheckboxes(true);
    features->addcolumn("Feature", 90);
    features->addcolumn("Type", 60);
    features->addcolumn("Description", 150);
    features->additem("liga", {"liga", "Standard ligatures"});
    features->additem("kern", {"kern", "Kerning"});
    features->additem("smcp", {"smcp", "Small capitals"});
    // Row 0, liga, starts checked; the other two rows start unchecked.
    features->setchecked(0, true);

    ok = addbutton(this, "IDOk", "OK", 380, 382, 80, true, false);
    cancel = addbutton(this, "IDCancel", "Cancel", 468, 382, 80, false, true);
    // This runs after every control exists and gets the designed client size.
    setupdialogform(*this, clientwidth, clientheight);
  }

  // The controls are public fields so a test can drive each one directly.
  ui::Label *caption;
  ui::ComboBox *list, *typed;
  ui::GroupBox *group;
  ui::RadioButton *current, *all, *range, *postscript, *truetype;
  ui::TrackBar *slider;
  ui::SpeedButton *minus, *plus;
  ui::Edit *value, *nodes, *pageedit;
  ui::ListBox *gasp;
  ui::PageControl *tabs;
  ui::TabSheet *page1, *page2;
  ui::Image *image;
  ui::Button *load, *ok, *cancel;
  ui::CheckBox *shownodes;
  ui::ListView *features;

 private:
  static void place(ui::Control *c, const char *n, int left, int top, int width, int height) {
    c->name = n;
    c->setbounds(left, top, width, height);
  }
  ui::Label *label(const char *n, const char *text, int left, int top, int width) {
    auto *l = new ui::Label(this);
    place(l, n, left, top, width, 17);
    l->setcaption(text);
    return l;
  }
  // Radios are 19 high; the width defaults to 180 unless the caller passes one.
  ui::RadioButton *radio(ui::Control *parent, const char *n, const char *text, int left, int top,
                         int width = 180) {
    auto *r = new ui::RadioButton(parent);
    place(r, n, left, top, width, 19);
    r->setcaption(text);
    return r;
  }
  // All speed buttons share the row at top 302 and a size of 18 by 22, with bold captions.
  ui::SpeedButton *speed(const char *n, const char *text, int left) {
    auto *b = new ui::SpeedButton(this);
    place(b, n, left, 302, 18, 22);
    b->setcaption(text);
    b->setbold(true);
    return b;
  }
};
