// The controls the dialogs choose with, on the real GTK widget set under Xvfb
// (x11/controls.sh): each peer shows what the program set (and follows later changes,
// enabled and visible states included), and real input from the X tools (xdotool: clicks,
// keys, typing) reaches the control as the user's choice with its change event: a line of a
// drop-down list, a typed text, a radio button, the slider's page and line steps, a list-view
// row's check box and selection, a tab, a speed button that leaves the focus where it was, a
// read-only edit that takes no typing, the Tab key's order; Return in a memo a new line; the
// program active while its drop-down list is open and inactive once the focus leaves its
// windows; a window that stays on top kept over a window mapped after it; a tool button's
// right-button press and the tool bar's pointer entry; the picture-open dialog's preview, the
// chosen file and its caption. A screenshot of the dialog
// as the user left it is kept in <artefacts>/controls-used.png.
// Prints "N passed, N failed" and exits 0 on success.
//
// Arguments: the Xvfb screen file (-fbdir), the folder for the screenshot, the screen tool
// (xwdtool.py).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "demoform.h"
#include "platform/ui/application.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/gtktesting.h"
#include "tally.h"
#include "xwindow.h"

namespace fs = std::filesystem;

namespace {

using tally::check;
using ui::gtktesting::describevalue;

std::string screenfile, artefacts, screentool;

void settle(int ms = 300) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    ui::application.processmessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Runs the X tool with the arguments, then lets the program take the events.
void xdo(const std::string &args) {
  std::string command = "xdotool " + args + " >/dev/null 2>&1";
  check(std::system(command.c_str()) == 0, "xdotool " + args);
  settle(150);
}

void focuswindow(ui::Form &f) {
  xdo("windowfocus --sync " + std::to_string(ui::gtktesting::windowid(f)));
}

// A click at a point of a control (from its top-left corner on the screen).
void clickat(ui::Control &c, int dx, int dy, int button = 1) {
  ui::Rect r = ui::gtktesting::screenrect(c);
  check(!r.empty(), c.name + " is on screen for a click");
  // The X server takes the move before the click (--sync would wait for ever when the pointer
  // is there already).
  xdo("mousemove " + std::to_string(r.left + dx) + " " + std::to_string(r.top + dy) + " click " +
      std::to_string(button));
}

void clickcentre(ui::Control &c, int button = 1) {
  clickat(c, c.width() / 2, c.height() / 2, button);
}

// The control that has the focus among the form's, or nullptr.
ui::Control *focusedin(ui::Control &c) {
  if (c.focused()) return &c;
  for (ui::Control *k : c.children())
    if (ui::Control *f = focusedin(*k)) return f;
  return nullptr;
}

std::string focusname(ui::Form &f) {
  ui::Control *c = focusedin(f);
  return c ? c->name : "(none)";
}

std::string picturefile() {
  const char *src = std::getenv("VORN_SOURCE_DIR");
  return std::string(src ? src : ".") + "/data/icons/toolbar01.png";
}

// Counts of the events the demo's controls ran.
struct Events {
  int list = 0, typed = 0, slider = 0, features = 0, tabs = 0, plus = 0, nodes = 0;
  int allclicks = 0;
  std::vector<std::string> radios;
};

void hook(Demoform &d, Events &e) {
  d.list->onchange = [&e](ui::Object &) { ++e.list; };
  d.typed->onchange = [&e](ui::Object &) { ++e.typed; };
  d.slider->onchange = [&e](ui::Object &) { ++e.slider; };
  d.features->onchange = [&e](ui::Object &) { ++e.features; };
  d.tabs->onchange = [&e](ui::Object &) { ++e.tabs; };
  d.plus->onclick = [&e](ui::Object &) { ++e.plus; };
  d.nodes->onchange = [&e](ui::Object &) { ++e.nodes; };
  d.all->onclick = [&e](ui::Object &) { ++e.allclicks; };
  for (ui::RadioButton *r : {d.current, d.all, d.range}) {
    r->onchange = [&e, r](ui::Object &) {
      e.radios.push_back(r->name + (r->checked() ? "+" : "-"));
    };
  }
}

// The peers show what the program set, and follow its later changes without events.
void mirrors(Demoform &d, Events &e) {
  auto list = describevalue(*d.list);
  check(list.index == 0 && list.text == "Uppercase height" && list.lines.size() == 4 &&
            !list.editable && list.canfocus,
        "the drop-down list shows its first line of four");
  auto typed = describevalue(*d.typed);
  check(typed.text == "my action" && typed.index == -1 && typed.editable,
        "the drop-down shows the program's text in its box");
  check(describevalue(*d.current).checked && !describevalue(*d.all).checked &&
            !describevalue(*d.postscript).checked && !describevalue(*d.truetype).checked,
        "one radio button checked in the group box, none on the form");
  auto slider = describevalue(*d.slider);
  check(slider.position == 128 && slider.min == 1 && slider.max == 254, "the slider at 128 of 1..254");
  auto features = describevalue(*d.features);
  check(features.checkboxes && features.checks == std::vector<bool>{true, false, false} &&
            features.headers == std::vector<std::string>{"Feature", "Type", "Description"} &&
            features.lines.size() == 3 && features.index == -1,
        "the list view's columns, rows and check marks");
  check(describevalue(*d.gasp).fixedpitch, "the gasp list in a fixed-pitch font");
  auto tabs = describevalue(*d.tabs);
  check(tabs.index == 0 && tabs.lines == std::vector<std::string>{"Load and crop", "Trace"},
        "the page control shows its first page and both tabs");
  check(describevalue(*d.caption).bold && describevalue(*d.plus).bold &&
            !describevalue(*d.plus).canfocus,
        "bold captions; the speed button takes no focus");
  auto nodes = describevalue(*d.nodes);
  check(!nodes.editable && nodes.text == "1501" && nodes.textcolour == ui::rgbcolour(255, 0, 0),
        "the read-only edit in red");
  auto image = describevalue(*d.image);
  check(image.imagewidth == 32 && image.imageheight == 32, "the picture is shown");
  check(describevalue(*d.group).text == "Run Action on:", "the group box's caption");

  // Later changes by the program.
  d.list->setitemindex(2);
  d.typed->setitemindex(2);
  d.truetype->setchecked(true);
  d.slider->setposition(200);
  d.features->setchecked(2, true);
  d.features->setitemindex(1);
  d.tabs->setactivepageindex(1);
  d.gasp->setitemindex(1);
  settle(100);
  check(describevalue(*d.list).index == 2 && describevalue(*d.typed).text == "smallcaps",
        "the drop-downs follow the program");
  check(describevalue(*d.truetype).checked, "the radio button follows the program");
  d.truetype->setchecked(false);
  check(!describevalue(*d.truetype).checked && !describevalue(*d.postscript).checked,
        "unchecked by the program, no button of the group is checked");
  check(describevalue(*d.slider).position == 200, "the slider follows the program");
  auto f2 = describevalue(*d.features);
  check(f2.checks == std::vector<bool>{true, false, true} && f2.index == 1,
        "the list view follows the program");
  check(describevalue(*d.tabs).index == 1 && ui::gtktesting::describecontrol(*d.pageedit).mapped &&
            !ui::gtktesting::describecontrol(*d.load).mapped,
        "the page control shows the page the program chose");
  check(describevalue(*d.gasp).index == 1, "the list box follows the program");
  d.list->setenabled(false);
  d.slider->setvisible(false);
  check(!describevalue(*d.list).sensitive && !describevalue(*d.slider).visible,
        "disabled and hidden by the program");
  d.list->setenabled(true);
  d.slider->setvisible(true);
  check(describevalue(*d.list).sensitive && describevalue(*d.slider).visible,
        "enabled and shown again");
  check(e.list == 0 && e.typed == 0 && e.slider == 0 && e.features == 0 && e.tabs == 0,
        "the program's changes run no change events");
  // Back to the designed state for the user.
  d.list->setitemindex(0);
  d.slider->setposition(128);
  d.tabs->setactivepageindex(0);
  settle(100);
}

void userchoices(Demoform &d, Events &e) {
  focuswindow(d);

  // A drop-down list: the click opens it on the chosen line, Down and Return take the next.
  clickcentre(*d.list);
  xdo("key Down Return");
  check(d.list->itemindex() == 1 && d.list->text() == "Lowercase height" && e.list == 1,
        "the user's line of the drop-down list (" + std::to_string(d.list->itemindex()) + ", " +
            std::to_string(e.list) + " events)");

  // A drop-down with a box: typing a line's text selects the line.
  clickat(*d.typed, 20, d.typed->height() / 2);
  xdo("key ctrl+a");
  xdo("type --delay 20 ligatures");
  check(d.typed->text() == "ligatures" && d.typed->itemindex() == 1 && e.typed > 0,
        "the user's typed text '" + d.typed->text() + "' selects its line");
  int typedevents = e.typed;
  xdo("type --delay 20 X");
  check(d.typed->text() == "ligaturesX" && d.typed->itemindex() == -1 && e.typed == typedevents + 1,
        "typing on leaves the lines");

  // A radio button: the old one goes first.
  clickat(*d.all, 8, d.all->height() / 2);
  check(d.all->checked() && !d.current->checked() && e.allclicks == 1 &&
            e.radios == std::vector<std::string>{"dm_current-", "dm_all+"},
        "the user's radio button");

  // The slider: a click right of the knob pages, the Right key steps.
  clickat(*d.slider, d.slider->width() - 6, d.slider->height() / 2);
  check(d.slider->position() == 148 && e.slider == 1,
        "a click beside the knob moves a page (" + std::to_string(d.slider->position()) + ")");
  xdo("key Right");
  check(d.slider->position() == 153 && e.slider == 2,
        "the Right key moves a line (" + std::to_string(d.slider->position()) + ")");

  // The list view: a row's check box, then a row.
  auto rows = describevalue(*d.features).places;
  check(rows.size() == 3, "the list view's rows are placed");
  if (rows.size() == 3) {
    clickat(*d.features, rows[1].left + 9, (rows[1].top + rows[1].bottom) / 2);
    check(d.features->checked(1) && e.features >= 1, "the user ticks a row");
    int before = e.features;
    clickat(*d.features, rows[2].left + 60, (rows[2].top + rows[2].bottom) / 2);
    check(d.features->itemindex() == 2 && e.features == before + 1 && d.features->checked(2),
          "the user selects a row (its mark stays): row " + std::to_string(d.features->itemindex()) +
              ", " + std::to_string(e.features - before) + " events");
    xdo("key space");
    check(!d.features->checked(2) && e.features == before + 2, "Space unticks the selected row");
    auto shown = describevalue(*d.features).checks;
    check(shown == std::vector<bool>{true, true, false},
          "the list view shows the user's marks: " + std::to_string(shown[0]) +
              std::to_string(shown[1]) + std::to_string(shown[2]));
  }

  // A tab.
  auto tabs = describevalue(*d.tabs).places;
  check(tabs.size() == 2, "the tabs are placed");
  if (tabs.size() == 2) {
    clickat(*d.tabs, (tabs[1].left + tabs[1].right) / 2, (tabs[1].top + tabs[1].bottom) / 2);
    check(d.tabs->activepageindex() == 1 && e.tabs == 1 && d.pageedit->showing() &&
              !d.load->showing(),
          "the user's tab shows its page");
  }

  // A speed button leaves the focus with the value box.
  d.value->setfocus();
  settle(100);
  clickcentre(*d.plus);
  check(e.plus == 1 && d.value->focused(), "the speed button clicks and the value box keeps the focus");

  // A read-only edit takes the focus but no typing.
  clickcentre(*d.nodes);
  xdo("type 9");
  check(d.nodes->focused() && d.nodes->text() == "1501" && e.nodes == 0,
        "the read-only edit takes no typing");
}

// The Tab key goes through the controls in the order they were made, into the group box and
// the page shown, passing labels, pictures and speed buttons; a radio group stops at its
// checked button, or its first one when none is checked.
void taborder(Demoform &d) {
  d.tabs->setactivepageindex(0);
  d.list->setfocus();
  settle(100);
  std::vector<std::string> seen{focusname(d)};
  for (int i = 0; i < 13; ++i) {
    xdo("key Tab");
    seen.push_back(focusname(d));
  }
  std::vector<std::string> expected = {"dm_list", "dm_typed", "dm_all", "dm_ps", "dm_slider",
                                       "dm_value", "dm_nodes", "dm_gasp", "dm_tabs", "dm_load",
                                       "dm_features", "IDOk", "IDCancel", "dm_list"};
  std::string got;
  for (const std::string &s : seen) got += s + " ";
  check(seen == expected, "the Tab order: " + got);
}

// The program stays active while a drop-down list of its own is open (the list's grab takes
// the focus from the dialog), and turns inactive when the focus leaves its windows.
void activation(Demoform &d) {
  focuswindow(d);
  settle(200);
  check(ui::application.active(), "the program is active with its dialog focused");
  int deactivated = 0;
  ui::application.ondeactivate = [&deactivated](ui::Object &) { ++deactivated; };
  clickcentre(*d.list);
  settle(300);
  check(deactivated == 0 && ui::application.active(),
        "an open drop-down list leaves the program active (" + std::to_string(deactivated) +
            " deactivations)");
  xdo("key Escape");
  settle(200);
  // Another program's window takes the focus (activated through the window manager when there
  // is one, which would give a focus left on the root window back to the dialog); the pointer
  // leaves the windows too.
  xdo("mousemove 1279 1023");
  std::system("xmessage -geometry +900+900 -name otherprogram other >/dev/null 2>&1 &");
  const bool wm = std::getenv("VORN_WM") != nullptr;
  xdo(std::string("search --sync --onlyvisible --name '^otherprogram$' ") +
      (wm ? "windowactivate --sync" : "windowfocus --sync"));
  settle(300);
  check(deactivated == 1 && !ui::application.active(),
        "the focus in another program makes the program inactive (" + std::to_string(deactivated) +
            " deactivations)");
  xdo("search --onlyvisible --name '^otherprogram$' windowkill");
  ui::application.ondeactivate = nullptr;
  focuswindow(d);
}

// A window that stays on top (the tool palette, the map window) stays over a window of the
// program that maps after it: a window manager keeps it there, and without one the program
// raises it again itself.
void stayontop() {
  auto *palette = new ui::Form();
  palette->setcaption("stays on top");
  palette->setformstyle(ui::Formstyle::stayontop);
  palette->setbounds(200, 200, 240, 120);
  palette->show();
  settle(300);
  auto *later = new ui::Form();
  later->setcaption("mapped later");
  later->setbounds(150, 150, 400, 300);
  later->show();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ui::gtktesting::ismapped(*later) && std::chrono::steady_clock::now() < deadline)
    settle(50);
  settle(300);
  const unsigned long p = ui::gtktesting::windowid(*palette);
  const unsigned long l = ui::gtktesting::windowid(*later);
  check(p != 0 && l != 0 && stackedabove(p, l),
        "a window that stays on top is over a window mapped after it");
  delete later;
  delete palette;
  settle(200);
}

// In a memo Return is a new line, not the dialog's default button.
void memoreturn() {
  auto *f = new ui::Form();
  f->setcaption("Memo");
  f->setbounds(700, 500, 240, 160);
  auto *memo = new ui::Memo(f);
  memo->setbounds(8, 8, 224, 100);
  auto *ok = new ui::Button(f);
  ok->setbounds(150, 120, 80, 25);
  ok->setcaption("OK");
  ok->setdefault(true);
  int oks = 0;
  ok->onclick = [&oks](ui::Object &) { ++oks; };
  f->show();
  settle(500);
  focuswindow(*f);
  clickcentre(*memo);
  xdo("type --delay 20 ab");
  xdo("key Return");
  xdo("type --delay 20 cd");
  check(memo->text() == "ab\ncd" && oks == 0,
        "Return in a memo starts a new line ('" + memo->text() + "', " + std::to_string(oks) +
            " presses of OK)");
  delete f;
}

void toolbar() {
  auto *f = new ui::Form();
  f->setcaption("Tools");
  f->setbounds(700, 600, 200, 60);
  auto *bar = new ui::ToolBar(f);
  bar->setbuttonsize(32, 32);
  bar->setheight(36);
  ui::ToolButton *buttons[2];
  for (int i = 0; i < 2; ++i) {
    buttons[i] = new ui::ToolButton(bar);
    buttons[i]->name = "tool" + std::to_string(i);
    buttons[i]->setimagefile(picturefile());
  }
  std::vector<std::string> log;
  bar->onmouseenter = [&](ui::Object &) { log.push_back("enter"); };
  buttons[0]->onmousedown = [&](ui::Object &, ui::Mousebutton b, ui::Shiftstate s, int, int) {
    log.push_back(b == ui::Mousebutton::right && (s & ui::ssRight) ? "right" : "other");
  };
  buttons[0]->onclick = [&](ui::Object &) { log.push_back("click"); };
  f->show();
  settle(500);
  xdo("mousemove 10 10");
  ui::Rect r = ui::gtktesting::screenrect(*buttons[0]);
  ui::Rect r1 = ui::gtktesting::screenrect(*buttons[1]);
  xdo("mousemove " + std::to_string(r.left + 16) + " " + std::to_string(r.top + 16));
  xdo("mousemove " + std::to_string(r1.left + 16) + " " + std::to_string(r1.top + 16));
  xdo("mousemove " + std::to_string(r.left + 16) + " " + std::to_string(r.top + 16));
  clickat(*buttons[0], 16, 16, 3);
  clickat(*buttons[0], 16, 16, 1);
  std::string got;
  for (const std::string &s : log) got += s + " ";
  check(log == std::vector<std::string>{"enter", "right", "other", "click"},
        "the tool bar's entry and the tool button's presses: " + got);
  delete f;
}

void picturedialog() {
  char tmpl[] = "/tmp/vornpictures.XXXXXX";
  if (!mkdtemp(tmpl)) return;
  fs::path dir = tmpl;
  std::error_code ec;
  fs::copy_file(picturefile(), dir / "glyph.png", ec);
  check(!ec, "a picture to open");
  ui::FileDialog d(ui::FileDialog::Mode::open);
  d.title = "Open a picture";
  d.filter = "Graphic (*.bmp;*.png;*.jpg;*.jpeg;*.gif)|*.bmp;*.png;*.jpg;*.jpeg;*.gif|All files (*.*)|*.*|";
  d.filename = (dir / "glyph.png").string();
  d.initialdir = dir.string();
  d.picturepreview = true;
  bool previewed = false;
  auto started = std::chrono::steady_clock::now();
  ui::gtktesting::every(100, [&] {
    ui::Rect p = ui::gtktesting::lastpicturepreview();
    bool late = std::chrono::steady_clock::now() - started > std::chrono::seconds(10);
    if (p.empty() && !late) return true;
    previewed = p.width() == 32 && p.height() == 32;
    std::system("xdotool search --onlyvisible --name '^Open a picture$' windowfocus --sync "
                "key Return >/dev/null 2>&1");
    return false;
  });
  bool chosen = d.execute();
  check(previewed, "the picture-open dialog shows the picture under its cursor");
  check(chosen && fs::path(d.filename) == dir / "glyph.png",
        "the picture-open dialog returns the user's file '" + d.filename + "'");

  // Without a title of its own the dialog is captioned by its mode.
  d.title.clear();
  bool titled = false;
  started = std::chrono::steady_clock::now();
  ui::gtktesting::every(100, [&] {
    titled = std::system("xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1") == 0;
    bool late = std::chrono::steady_clock::now() - started > std::chrono::seconds(10);
    if (!titled && !late) return true;
    // The program's only window on the screen now is the dialog, whatever its caption.
    std::system("xdotool search --onlyvisible --class vorn_controlstest windowfocus --sync key "
                "Escape >/dev/null 2>&1");
    return false;
  });
  d.execute();
  check(titled, "an open dialog without a title of its own is captioned \"Open\"");
  fs::remove_all(dir);
}

}  // namespace

int main(int argc, char **argv) {
  alarm(100);
  if (argc < 4) {
    std::fprintf(stderr, "usage: vorn_controlstest SCREENFILE ARTEFACTS XWDTOOL\n");
    return 2;
  }
  screenfile = argv[1];
  artefacts = argv[2];
  screentool = argv[3];
  if (!ui::initgtk(argc, argv)) {
    std::fprintf(stderr, "controlstest: cannot open the display\n");
    return 2;
  }
  ui::application.initialize();
  auto *demo = ui::createform<Demoform>(picturefile());
  Events events;
  hook(*demo, events);
  demo->show();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ui::gtktesting::ismapped(*demo) && std::chrono::steady_clock::now() < deadline) settle(50);
  check(ui::gtktesting::ismapped(*demo), "the demo dialog is on screen");
  settle(500);
  mirrors(*demo, events);
  userchoices(*demo, events);
  // The dialog as the user left it: the second page, the ticked rows, the other radio button.
  settle(300);
  std::string shot = artefacts + "/controls-used.png";
  check(screenshot(screentool, screenfile, xwininfo(ui::gtktesting::windowid(*demo)), shot),
        "screenshot " + shot);
  taborder(*demo);
  activation(*demo);
  delete demo;
  stayontop();
  memoreturn();
  toolbar();
  picturedialog();
  ui::application.destroyforms();
  return tally::finish();
}
