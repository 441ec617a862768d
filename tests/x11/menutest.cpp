// The real GTK main window without a font: every menu item as the toolkit shows it (label,
// accelerator, sensitivity, visibility, check mark) against the menu-state model, and the tool
// bar's buttons with their tool tips and pictures. Runs under Xvfb (x11/menus.sh); prints
// "N passed, N failed" and exits 0 on success.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/ui/application.h"
#include "platform/ui/gtktesting.h"
#include "shell/folders.h"
#include "shell/menustates.h"
#include "shell/startup.h"
#include "shell/vornmain.h"
#include "tally.h"

namespace fs = std::filesystem;

namespace {

using tally::check;

void settle() {
  for (int i = 0; i < 20; ++i) {
    ui::application.processmessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void checkitems() {
  for (int i = 0; i < menutreesize; ++i) {
    const Tmenuentry &e = menutree[i];
    if (e.id < 0) continue;
    const Tmenustate &s = menustate[e.id];
    ui::MenuItem *m = hwindow->menuitems[e.id];
    ui::gtktesting::Menuitemview v = ui::gtktesting::describemenuitem(*m);
    std::string name = e.name;
    check(v.found && !v.separator, name + " is a menu item");
    check(v.label == s.caption, name + " label '" + v.label + "' is '" + s.caption + "'");
    check(v.accel == ui::gtktesting::shortcutlabel(e.shortcut),
          name + " accelerator '" + v.accel + "'");
    check(v.sensitive == s.enabled, name + " sensitivity");
    check(v.visible == s.visible, name + " visibility");
    check(v.active == s.checked, name + " check mark");
  }
}

}  // namespace

int main(int argc, char **argv) {
  alarm(100);
  if (!ui::initgtk(argc, argv)) {
    std::fprintf(stderr, "menutest: cannot open the display\n");
    return 2;
  }
  char tmpl[] = "/tmp/vornmenus.XXXXXX";
  if (!mkdtemp(tmpl)) return 2;
  fs::path root = tmpl;
  fs::create_directories(root / "etc/opt/rudorodev");
  fs::create_directories(root / "opt/rudorodev");
  const char *src = std::getenv("VORN_SOURCE_DIR");
  std::error_code ec;
  if (src) fs::copy(fs::path(src) / "data/icons", root / "opt/rudorodev/icons", ec);
  check(src && !ec, "the tool bar pictures are copied");
  setfolderrootfortests(root.string());

  startprogram({});
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ui::gtktesting::ismapped(*hwindow) && std::chrono::steady_clock::now() < deadline)
    settle();
  check(ui::gtktesting::ismapped(*hwindow), "the main window is on screen");
  settle();

  // Without a font: the model's rules hold on screen, and a few of them by name.
  checkitems();
  check(!menustate[miClose].enabled && menustate[miNew].enabled && menustate[miAddglyps].enabled,
        "Close off, New and Open (.gfs) data on");
  check(menustate[miAddglyps].caption == "Open (.gfs) data", "Open (.gfs) data caption");
  check(menustate[miAbout].caption == "About Vorn light…", "About caption");

  // A change of the model reaches the toolkit.
  menustate[miClose].enabled = true;
  menustate[miSymmetric].visible = false;
  menustate[miShowgrid].checked = true;
  menustate[miUnlinked].caption = "On curve";
  applymenustates();
  settle();
  checkitems();

  // The tool bar.
  for (int i = 0; i < toolbuttoncount; ++i) {
    const Ttoolbuttondef &d = toolbuttons[i];
    if (d.image < 0) continue;
    auto *b = hwindow->findas<ui::ToolButton>(d.name);
    check(b != nullptr, std::string(d.name) + " exists");
    if (!b) continue;
    ui::gtktesting::Toolbuttonview v = ui::gtktesting::describetoolbutton(*b);
    bool hidden = std::string(d.name) == "ButtonDecompose";
    check(v.found && v.visible == !hidden, std::string(d.name) + " visibility");
    check(v.tooltip == d.hint, std::string(d.name) + " tool tip '" + v.tooltip + "'");
    check(v.hasimage, std::string(d.name) + " shows its picture");
  }

  resetshellstate();
  fs::remove_all(root);
  return tally::finish();
}
