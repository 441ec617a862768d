// Every form of the program on the real GTK widget set, one after the other, each opened the
// way the program opens it (a dialog through its launcher, modally): the X server is asked
// (xwininfo) for the window's size and title, which must be the form's designed client size
// and caption; every named control must be on screen where the form put it; a screenshot of
// the window is kept in <artefacts>/<name>.png; then the window is closed through its close box.
// Runs under Xvfb (x11/forms.sh); prints "N passed, N failed" and exits 0 on success.
//
// A new dialog joins by one more row in formcases below.
//
// Arguments: the Xvfb screen file (-fbdir), the folder for the screenshots, the screen tool
// (xwdtool.py).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "demoform.h"
#include "fontfiles/sfntreader.h"
#include "platform/ui/application.h"
#include "platform/ui/gtktesting.h"
#include "shell/dialogs/dlg_error.h"
#include "shell/dialogs/dlg_ttc.h"
#include "shell/dialogs/exchange.h"
#include "shell/progress.h"
#include "shell/toolbox.h"
#include "tally.h"
#include "xwindow.h"

namespace {

using tally::check;

std::string screenfile, artefacts, screentool;

// One form: how the program opens it, where its form variable is, how it is ended when the
// close box leaves it up (nullptr: the close box ends it), and what it must look like.
struct Formcase {
  const char *name;
  std::function<void()> open;
  std::function<ui::Form *()> form;
  std::function<void()> end;
  int width, height;  // designed client size
  const char *title;
  std::vector<const char *> controls;
};

Thtoolbox *palette = nullptr;
Demoform *demo = nullptr;

std::string demopicture() {
  const char *src = std::getenv("VORN_SOURCE_DIR");
  return std::string(src ? src : ".") + "/data/icons/toolbar01.png";
}

const std::vector<Formcase> formcases = {
    {"ttc",
     [] {
       ttcfonts = Tttcdata{};
       ttcfonts.fontcount = 2;
       ttcfonts.fontnames[1] = "First Font Regular";
       ttcfonts.fontnames[2] = "Second Font Bold";
       showttcdialog();
     },
     [] { return static_cast<ui::Form *>(Form_ttc); }, nullptr, 320, 240, "Select font",
     {"d_ttclist", "IDOk", "IDCancel"}},
    {"error",
     [] {
       featureerrortext = "Line 3: unknown keyword\r\nIgnore and continue saving?";
       showerrordialog();
     },
     [] { return static_cast<ui::Form *>(Form_error); }, nullptr, 440, 208,
     "OpenType feature error", {"D_info", "IDOk", "IDCancel"}},
    {"progress", [] { createprogress(); }, [] { return static_cast<ui::Form *>(Thprogress); },
     [] { freeprogress(); }, 313, 49, "", {"hProgressBar"}},
    {"palette",
     [] {
       palette = new Thtoolbox(nullptr);
       palette->show();
     },
     [] { return static_cast<ui::Form *>(palette); },
     [] {
       delete palette;
       palette = nullptr;
     },
     300, 76, "", {}},
    {"controls",
     [] {
       demo = ui::createform<Demoform>(demopicture());
       demo->show();
     },
     [] { return static_cast<ui::Form *>(demo); },
     [] {
       delete demo;
       demo = nullptr;
     },
     Demoform::clientwidth, Demoform::clientheight, "Controls",
     {"dm_caption", "dm_list", "dm_typed", "dm_group", "dm_current", "dm_all", "dm_range",
      "dm_ps", "dm_tt", "dm_slider", "dm_white", "dm_black", "dm_minus", "dm_value", "dm_plus",
      "dm_nodes", "dm_gasp", "dm_tabs", "dm_picture", "dm_load", "dm_features", "IDOk",
      "IDCancel"}},
};

// Where the form put a control, in the coordinates of the window's client area: its bounds
// moved by the client origins of the controls it stands in.
ui::Rect designedplace(ui::Control &control) {
  ui::Rect r = control.boundsrect();
  for (ui::Control *p = control.parent(); p && p->parent(); p = p->parent()) {
    int dx = p->left() + p->clientleft(), dy = p->top() + p->clienttop();
    r = ui::Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  }
  return r;
}

void inspect(const Formcase &c, ui::Form &form) {
  std::string name = c.name;
  Xwindow w;
  // The size is read once the window has settled (a resize may follow the mapping).
  for (int i = 0; i < 40; ++i) {
    ui::application.processmessages();
    w = xwininfo(ui::gtktesting::windowid(form));
    if (w.found && w.width == c.width && w.height == c.height) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  check(w.found, name + ": the X server knows the window");
  check(w.width == c.width && w.height == c.height,
        name + ": mapped at " + std::to_string(w.width) + " x " + std::to_string(w.height) +
            ", designed " + std::to_string(c.width) + " x " + std::to_string(c.height));
  check(w.title == c.title, name + ": title '" + w.title + "', expected '" + c.title + "'");
  for (const char *cn : c.controls) {
    ui::Control *control = form.find(cn);
    check(control != nullptr, name + ": has " + cn);
    if (!control) continue;
    ui::gtktesting::Controlview v = ui::gtktesting::describecontrol(*control);
    ui::Rect r = v.bounds, d = designedplace(*control);
    check(v.found && v.mapped, name + ": " + cn + " is on screen");
    check(r == d, name + ": " + cn + " at (" + std::to_string(r.left) + "," +
                      std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
                      std::to_string(r.bottom) + "), designed (" + std::to_string(d.left) +
                      "," + std::to_string(d.top) + ")-(" + std::to_string(d.right) + "," +
                      std::to_string(d.bottom) + ")");
    check(r.left >= 0 && r.top >= 0 && r.right <= c.width && r.bottom <= c.height,
          name + ": " + cn + " lies inside the window");
  }
  // The screen file is written by the server as it draws; give it a moment.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ui::application.processmessages();
  std::string shot = artefacts + "/" + name + ".png";
  check(screenshot(screentool, screenfile, w, shot), name + ": screenshot " + shot);
}

void run(const Formcase &c) {
  bool done = false;
  auto started = std::chrono::steady_clock::now();
  ui::gtktesting::every(50, [&c, &done, started] {
    ui::Form *f = c.form();
    bool late = std::chrono::steady_clock::now() - started > std::chrono::seconds(20);
    if (!f || !ui::gtktesting::ismapped(*f)) {
      if (!late) return true;
      check(false, std::string(c.name) + ": the window came up");
    } else {
      inspect(c, *f);
    }
    done = true;
    if (f) {
      if (c.end)
        c.end();
      else
        check(ui::gtktesting::senddelete(*f), std::string(c.name) + ": close box");
    }
    return false;
  });
  c.open();  // a modal dialog returns once its close box ended it
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    ui::application.processmessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  check(done, std::string(c.name) + ": the check ran");
  // A released dialog is freed by the event loop.
  for (int i = 0; i < 10; ++i) ui::application.processmessages();
}

}  // namespace

int main(int argc, char **argv) {
  alarm(100);
  if (argc < 4) {
    std::fprintf(stderr, "usage: vorn_formtest SCREENFILE ARTEFACTS XWDTOOL\n");
    return 2;
  }
  screenfile = argv[1];
  artefacts = argv[2];
  screentool = argv[3];
  if (!ui::initgtk(argc, argv)) {
    std::fprintf(stderr, "formtest: cannot open the display\n");
    return 2;
  }
  ui::application.initialize();
  for (const Formcase &c : formcases) run(c);
  ui::application.destroyforms();
  return tally::finish();
}
