// The close sequence of the real GTK main window: start-up as the program does it, with every
// folder inside a temporary tree, then a delete event through the toolkit (as the window's
// close box sends it). Closing must end the event loop and write the settings file there.
// Runs under Xvfb (x11/closesequence.sh); prints "N passed, N failed" and exits 0 on success.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/ui/application.h"
#include "platform/ui/gtktesting.h"
#include "shell/folders.h"
#include "shell/startup.h"
#include "shell/vornmain.h"
#include "tally.h"

namespace fs = std::filesystem;

namespace {

using tally::check;

std::string readfile(const fs::path &p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// Starts the program with the given settings file, closes the main window through the
// toolkit and returns the settings file written at close ("" when none).
std::string startandclose(const fs::path &root, const std::string &settings) {
  resetshellstate();
  fs::remove_all(root);
  fs::create_directories(root / "etc/opt/rudorodev");
  setfolderrootfortests(root.string());
  if (!settings.empty()) std::ofstream(root / "etc/opt/rudorodev/vornconfig.ini") << settings;

  startprogram({});
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ui::gtktesting::ismapped(*hwindow) && std::chrono::steady_clock::now() < deadline) {
    ui::application.processmessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  check(ui::gtktesting::ismapped(*hwindow), "the main window is on screen");
  // Let the toolkit settle the window's size before closing.
  for (int i = 0; i < 20; ++i) {
    ui::application.processmessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  check(ui::gtktesting::senddelete(*hwindow), "a delete event is queued");
  ui::application.run();  // returns once the close sequence ends the application
  check(ui::application.terminated(), "closing ends the application");
  ui::application.destroyforms();
  return readfile(root / "etc/opt/rudorodev/vornconfig.ini");
}

}  // namespace

int main(int argc, char **argv) {
  alarm(100);  // a hung loop ends the test instead of the test run
  if (!ui::initgtk(argc, argv)) {
    std::fprintf(stderr, "closetest: cannot open the display\n");
    return 2;
  }
  char tmpl[] = "/tmp/vornclose.XXXXXX";
  if (!mkdtemp(tmpl)) return 2;
  fs::path root = tmpl;

  // No settings file: the window is maximised (without a window manager it keeps its design
  // size on screen) and every key is written with the map window's size.
  std::string out = startandclose(root / "fresh", "");
  check(out.rfind("[PREFERENCES]\r\nRulers=1\r\nPastemode=1\r\n", 0) == 0, "fresh file order");
  check(has(out, "\r\nWinwidth=0\r\nWinheight=0\r\n"), "maximised window written as 0");
  check(has(out, "\r\nMapwidth=260\r\nMapheight=520\r\n\r\n"), "map window size written: " + out);

  // Sizes from the settings come back unchanged through the toolkit.
  out = startandclose(root / "sized",
                      "[PREFERENCES]\r\nWinwidth=640\r\nWinheight=400\r\nMapping=0\r\n"
                      "Mapwidth=240\r\nMapheight=300\r\nGrid=2\r\n");
  check(has(out, "\r\nWinwidth=640\r\nWinheight=400\r\n"), "window size written back: " + out);
  check(has(out, "\r\nMapwidth=240\r\nMapheight=300\r\n"), "hidden map keeps its stored size");
  check(has(out, "\r\nGrid=1\r\n"), "flags written as 0 or 1");

  resetshellstate();
  fs::remove_all(root);
  return tally::finish();
}
