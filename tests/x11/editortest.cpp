// The editor end to end, as x11/editor.sh drives it under Xvfb: the real program's start-up and
// event loop with every folder inside a temporary tree (nothing touches the real folders).
// Releasing F12 in the main window writes what the script checks to <root>/state.txt: among it
// the palette's window and the screen places of its buttons, which the script clicks. Run by
// x11/editor.sh and, for the Knife, Freehand and Glue gestures, by x11/contourtools.sh.
// Arguments: the root of the folder tree, then the program's own arguments.
// With --progress in place of the root: the progress window is put up and its close box is
// pressed through the toolkit (a delete event); exit code 0 when that set the cancel flag.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/hittest.h"
#include "editor/outlineops.h"
#include "editor/paint.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "model/encoding.h"
#include "model/outline.h"
#include "model/tables.h"
#include "platform/ui/application.h"
#include "platform/ui/gtktesting.h"
#include "platform/ui/viewwidget.h"
#include "scripts/tracer.h"
#include "shell/filecommands.h"
#include "shell/cmapwnd.h"
#include "shell/folders.h"
#include "shell/keyboard.h"
#include "shell/mapselection.h"
#include "shell/progress.h"
#include "shell/menustates.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/toolbox.h"
#include "shell/vornmain.h"

namespace {

std::string root;

// The first real node of the first contour (slot 0: none).
std::uint32_t firstnode() {
  if (outline.ncontours == 0) return 0;
  std::uint32_t first = outline.cstart[1], count = outline.ccount[1];
  for (std::uint32_t s = first; s < first + count; ++s)
    if (pointisnode(outline, s)) return s;
  return 0;
}

// A control's rectangle within the window's client area below the menu bar.
ui::Rect clientrect(ui::Control *c) {
  ui::Rect r{0, 0, c->width(), c->height()};
  for (; c && c != hwindow; c = c->parent()) {
    r.left += c->left();
    r.top += c->top();
  }
  r.right += r.left;
  r.bottom += r.top;
  return r;
}

std::string rectvalue(const ui::Rect &r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
         " " + std::to_string(r.bottom);
}

void writestate() {
  std::ofstream f(root + "/state.new");
  f << "caption=" << hwindow->caption() << "\n";
  f << "fontopen=" << int(fontopen) << "\n";
  f << "numglyphs=" << numglyphs << "\n";
  f << "curglyph=" << curglyph << "\n";
  f << "undo=" << undocount() << "\n";
  f << "fontpath=" << fontpath << "\n";
  f << "formheight=" << hwindow->height() << "\n";
  f << "zoom=" << zoom << "\n";
  // The zoom that fits the glyph to the view as it now is (Centre glyph view).
  f << "fitzoom=" << (fontopen ? centreview(viewsize.width, viewsize.height).zoom : 0) << "\n";
  if (glyphview.panel && glyphview.rulerx && glyphview.rulery) {
    // Where font 0 stands on both axes, and the rulers' and the view's rectangles.
    ui::Rect v = clientrect(glyphview.panel);
    f << "view=" << rectvalue(v) << "\n";
    f << "rulerx=" << rectvalue(clientrect(glyphview.rulerx)) << "\n";
    f << "rulery=" << rectvalue(clientrect(glyphview.rulery)) << "\n";
    f << "zerox=" << v.left + screenx(0) << "\nzeroy=" << v.top + screeny(0) << "\n";
  }
  for (const char *button : {"ButtonCenter", "ButtonTrace", "ButtonSaveglyphs"}) {
    if (auto *b = hwindow->findas<ui::ToolButton>(button)) {
      ui::Rect r = clientrect(b);
      f << button << "=" << (r.left + r.right) / 2 << " " << (r.top + r.bottom) / 2 << "\n";
    }
  }
  f << "contours=" << outline.ncontours << "\n";
  f << "cubic=" << int(outline.pscurves) << "\n";
  // Points of the last contour with a handle: curves, in a cubic outline.
  int handles = 0;
  if (outline.ncontours > 0)
    for (int i = outline.cstart[outline.ncontours];
         i < outline.cstart[outline.ncontours] + outline.ccount[outline.ncontours]; ++i)
      handles += !iszero(outline.pt2[i]) || !iszero(outline.pt3[i]);
  f << "lasthandles=" << handles << "\n";
  // Nodes of the last contour (a closed one's closing point not counted again; the implied
  // points of quadratic pieces are none), and the glyph's components.
  int nodes = 0;
  if (outline.ncontours > 0) {
    const int c = outline.ncontours, first = outline.cstart[c], count = outline.ccount[c];
    for (int i = first; i < first + count; ++i) nodes += pointisnode(outline, std::uint32_t(i));
    if (count >= 2 && contourclosed(outline, c)) --nodes;
  }
  f << "lastnodes=" << nodes << "\ncomponents=" << outline.ncomponents << "\n";
  // The last contour as the view shows it, in client-area pixels before rounding: its points on
  // the curve (every node, and in a quadratic outline every implied point between two control
  // points; a closed contour's closing point not again), its corner nodes, and its curve sampled
  // 64 times a segment.
  if (outline.ncontours > 0 && glyphview.panel) {
    const int c = outline.ncontours, first = outline.cstart[c], count = outline.ccount[c];
    const ui::Rect v = clientrect(glyphview.panel);
    auto px = [&](double x) { return v.left + vieworiginx + viewx + x * zoom; };
    auto py = [&](double y) { return v.top + vieworiginy - viewy - y * zoom; };
    const int closing = count >= 2 && contourclosed(outline, c) ? 1 : 0;
    std::string corners, curve;
    for (int i = first; i < first + count - closing; ++i)
      if ((outline.pflag[i] & pfnode) && !(outline.pflag[i] & pfsmooth))
        corners +=
            std::to_string(px(outline.pt[i].x)) + " " + std::to_string(py(outline.pt[i].y)) + " ";
    for (int i = first; i + 1 < first + count; ++i) {
      const TPoint a = outline.pt[i], b = outline.pt[i + 1];
      double x[4] = {double(a.x), double(a.x), double(b.x), double(b.x)};
      double y[4] = {double(a.y), double(a.y), double(b.y), double(b.y)};
      if (outline.pscurves) {
        x[1] += outline.pt2[i].x, y[1] += outline.pt2[i].y;
        x[2] += outline.pt3[i + 1].x, y[2] += outline.pt3[i + 1].y;
      } else if (outline.pflag[i] & pfctrl) {
        const TPoint q = outline.pt4[i];
        x[1] = a.x + (q.x - a.x) * 2.0 / 3, y[1] = a.y + (q.y - a.y) * 2.0 / 3;
        x[2] = b.x + (q.x - b.x) * 2.0 / 3, y[2] = b.y + (q.y - b.y) * 2.0 / 3;
      }
      for (int k = i == first ? 0 : 1; k <= 64; ++k) {
        const double t = k / 64.0, u = 1 - t;
        const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
        curve += std::to_string(px(w[0] * x[0] + w[1] * x[1] + w[2] * x[2] + w[3] * x[3])) + " " +
                 std::to_string(py(w[0] * y[0] + w[1] * y[1] + w[2] * y[2] + w[3] * y[3])) + " ";
      }
    }
    f << "strokepoints=" << freehandcount << "\n";
    f << "lastoncurve=" << count - closing << "\nlastcorners=" << corners << "\nlastcurve=" << curve
      << "\n";
  }
  // Closed and open contours, the glyph's box in font units, and the client-area pixels of the
  // open contours' first and last points (for the Knife, Freehand and Glue gestures).
  int closed = 0;
  std::string ends;
  for (int c = 1; c <= outline.ncontours; ++c) {
    if (outline.ccount[c] >= 2 && contourclosed(outline, c)) {
      ++closed;
      continue;
    }
    for (int n : {1, int(outline.ccount[c])}) {
      const TPoint p = outline.pt[pointindex(outline, c, n)];
      ui::Rect v = glyphview.panel ? clientrect(glyphview.panel) : ui::Rect{};
      ends +=
          std::to_string(v.left + screenx(p.x)) + " " + std::to_string(v.top + screeny(p.y)) + " ";
    }
  }
  f << "closedcontours=" << closed << "\nopencontours=" << outline.ncontours - closed << "\n";
  f << "openends=" << ends << "\n";
  const Tbound b = outlinebounds(outline);
  f << "bounds=" << b.left << " " << b.bottom << " " << b.right << " " << b.top << "\n";
  // The background picture: loaded, shown, and its file.
  f << "background=" << int(tbmp.loaded) << " " << int(tbmp.shown) << " " << tbmp.filename << "\n";
  f << "tracepicture=" << (tracerinstance ? tracerinstance->filename : "") << "\n";
  f << "tracesettings=" << tracersettings.threshold << " " << tracersettings.curvature << " "
    << int(tracersettings.shownodes) << "\n";
  if (hcmapwnd) {
    f << "map=" << int(hcmapwnd->visible()) << " " << int(ui::gtktesting::ismapped(*hcmapwnd))
      << "\n";
    // The map window: its X window, mode and list, and what the real drop-down shows.
    f << "mapwindow=" << ui::gtktesting::windowid(*hcmapwnd) << "\n";
    f << "mapmode=" << mapmode << "\nmapblock=" << mapblock << "\n";
    ui::gtktesting::Valueview combo = ui::gtktesting::describevalue(*hcmapwnd->hcombo);
    f << "combocount=" << combo.lines.size() << "\ncomboindex=" << combo.index << "\n";
    f << "combofirst=" << (combo.lines.empty() ? "" : combo.lines.front()) << "\n";
    f << "combotext=" << combo.text << "\n";
    f << "blocks=" << scripts.nblocks << "\npages=" << scripts.npages << "\n";
    ui::Rect r = ui::gtktesting::screenrect(*hcmapwnd->hcombo);
    f << "combo=" << (r.left + r.right) / 2 << " " << (r.top + r.bottom) / 2 << "\n";
    f << "hcombo2=" << int(hcmapwnd->hcombo2->visible()) << "\n";
    // The screen rectangles of the list and of its scroll bar.
    f << "maplist=" << rectvalue(ui::gtktesting::screenrect(*hcmapwnd->hclist)) << "\n";
    f << "mapbar=" << rectvalue(ui::gtktesting::screenrect(*hcmapwnd->hcScrollBar)) << "\n";
  }
  f << "curpoint=" << curpoint << "\n";
  if (curcontour >= 1 && curcontour <= outline.ncontours && curpoint >= 1 &&
      curpoint <= outline.ccount[curcontour])
    f << "curflag=" << int(outline.pflag[pointindex(outline, curcontour, curpoint)]) << "\n";
  // The tool palette: its window, the centres of its buttons on the screen, the tool chosen and
  // the status bar's tool name.
  f << "curtool=" << curtool << "\n";
  f << "pointmode=" << int(pointmode) << "\n";
  f << "toolname=" << paneltext(3) << "\n";
  f << "touchupmode=" << touchupmode << "\n";
  f << "nselected=" << nselected << "\n";
  if (htoolbox) {
    f << "palette=" << ui::gtktesting::windowid(*htoolbox) << "\n";
    for (const Tpalettebutton &b : palettebuttons) {
      const int p = paletteposition(b.tool);
      ui::Rect r = ui::gtktesting::screenrect(*htoolbox->button(p));
      f << b.name << "=" << (r.left + r.right) / 2 << " " << (r.top + r.bottom) / 2 << "\n";
    }
  }
  std::uint32_t s = firstnode();
  f << "node=" << s << "\n";
  if (s != 0 && glyphview.panel) {
    f << "px=" << outline.pt[s].x << "\npy=" << outline.pt[s].y << "\n";
    // The node's pixel within the window's client area below the menu bar.
    int x = screenx(outline.pt[s].x), y = screeny(outline.pt[s].y);
    for (ui::Control *c = static_cast<ui::Control *>(glyphview.panel); c && c != hwindow;
         c = c->parent()) {
      x += c->left();
      y += c->top();
    }
    f << "sx=" << x << "\nsy=" << y << "\n";
  }
  f.close();
  std::rename((root + "/state.new").c_str(), (root + "/state.txt").c_str());
}

// Waits (handing out events) until done() or the time is up.
template <class F>
bool waitfor(F done, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ui::application.processmessages();
  }
  return true;
}

int progresscheck() {
  ui::application.initialize();
  createprogress();
  if (!waitfor([] { return ui::gtktesting::ismapped(*Thprogress); }, 20)) {
    std::fprintf(stderr, "the progress window did not show\n");
    return 1;
  }
  if (progresscancelled() || !ui::gtktesting::senddelete(*Thprogress)) return 1;
  bool cancelled = waitfor([] { return progresscancelled(); }, 20);
  bool stillthere = Thprogress != nullptr && Thprogress->visible();
  freeprogress();
  std::printf("cancelled=%d stillthere=%d\n", int(cancelled), int(stillthere));
  return cancelled && stillthere ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vorn_editortest ROOT [FONT]\n");
    return 2;
  }
  if (std::strcmp(argv[1], "--progress") == 0) {
    if (!ui::initgtk(argc, argv)) return 1;
    return progresscheck();
  }
  root = argv[1];
  std::vector<std::string> arguments(argv + 2, argv + argc);
  setfolderrootfortests(root);
  if (!ui::initgtk(argc, argv)) {
    std::fprintf(stderr, "vorn_editortest: cannot open the display\n");
    return 1;
  }
  try {
    startprogram(arguments);
  } catch (...) {
    ui::application.handleexception(std::current_exception());
    ui::application.destroyforms();
    return 1;
  }
  auto previous = hwindow->onkeyup;
  hwindow->onkeyup = [previous](ui::Object &sender, int &key, ui::Shiftstate shift) {
    if (key == ui::VK_F12) {
      writestate();
      key = 0;
      return;
    }
    if (previous) previous(sender, key, shift);
  };
  ui::application.run();
  ui::application.destroyforms();
  return 0;
}
