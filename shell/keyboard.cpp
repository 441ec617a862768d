#include "shell/keyboard.h"

#include <algorithm>
#include <cmath>

#include "editor/background.h"
#include "editor/currentglyph.h"
#include "editor/curves.h"
#include "editor/hittest.h"
#include "editor/toolstate.h"
#include "editor/undo.h"
#include "editor/view.h"
#include "editor/viewcommands.h"
#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/glyphnames.h"
#include "model/messagebox.h"
#include "model/outline.h"
#include "model/outlinebuild.h"
#include "model/tables.h"
#include "shell/actioncommands.h"
#include "shell/backgroundcommands.h"
#include "shell/cmapwnd.h"
#include "shell/dialogs/dlg_find.h"
#include "shell/dialogs/exchange.h"
#include "shell/menustates.h"
#include "shell/settings.h"
#include "shell/vornmain.h"

namespace {

using ui::ssCtrl;
using ui::ssShift;
using C = Tkeycommand;

}  // namespace

// The seven action keys are F2 to F8 (the digits 8, 9 and 0 belong to the Point menu).
const Tkeybinding keytable[] = {
    {ui::VK_F1 + 1, 0, C::actionkey}, {ui::VK_F1 + 2, 0, C::actionkey},
    {ui::VK_F1 + 3, 0, C::actionkey}, {ui::VK_F1 + 4, 0, C::actionkey},
    {ui::VK_F1 + 5, 0, C::actionkey}, {ui::VK_F1 + 6, 0, C::actionkey},
    {ui::VK_F1 + 7, 0, C::actionkey},
    {ui::VK_HOME, 0, C::firstglyph},
    {ui::VK_END, 0, C::lastglyph},
    {ui::VK_NEXT, 0, C::nextglyph},
    {ui::VK_PRIOR, 0, C::previousglyph},
    {'F', ssCtrl, C::findglyph},
    {'Y', ssCtrl, C::mapmode},
    {'T', ssCtrl, C::togglepointmode},
    {ui::VK_ESCAPE, 0, C::escape},
    {ui::VK_RETURN, 0, C::escape},
    {ui::VK_DOWN, 0, C::nudgedown},
    {ui::VK_UP, 0, C::nudgeup},
    {ui::VK_LEFT, 0, C::nudgeleft},
    {ui::VK_RIGHT, 0, C::nudgeright},
    {ui::VK_ADD, 0, C::magnify},
    {ui::VK_SUBTRACT, 0, C::reduce},
    {ui::VK_OEM_PERIOD, 0, C::thresholdup},
    {ui::VK_OEM_COMMA, 0, C::thresholddown},
};
const int keytablesize = int(std::size(keytable));

Tkeymatches matchkey(int key, ui::Shiftstate shift) {
  Tkeymatches m;
  for (const Tkeybinding &b : keytable) {
    if (b.key != key || (shift & b.needs) != b.needs) continue;
    if (m.count < int(std::size(m.commands))) m.commands[m.count++] = b.command;
  }
  return m;
}

namespace {

bool currentpointset() { return curcontour != 0 && curpoint != 0; }

// Gesture states that continue a contour or follow an inserted point end with Escape.
void endcontinuation() {
  std::int16_t d = dragmode;
  if (d == 5 || d == 6 || d == 102 || (d >= 203 && d <= 206) || (d >= 303 && d <= 306) ||
      (d >= 403 && d <= 406))
    dragmode = dmidle;
}

void escape() {
  // 1. The current point is dropped.
  if (currentpointset()) {
    curcontour = 0;
    curpoint = 0;
    updatepointmenus();
    endcontinuation();
    clearreadout();
    repaintview();
  }
  // 2. The selection is dropped.
  if (nselected > 0) {
    nselected = 0;
    clearselection(outline);
    endcontinuation();
    updateglyphmenus();
    updatepointmenus();
    repaintview();
  }
  // 3.
  endthresholdmode();
}

bool threshold(int delta) {
  if (!backgroundframeshown()) return false;
  int t = tbmp.threshold;
  if (delta > 0 && t <= 245) tbmp.threshold = std::uint8_t(t + 5);
  if (delta < 0 && t >= 10) tbmp.threshold = std::uint8_t(t - 5);
  showreadout(0, 0, false);
  if (loadbackground(tbmp))
    showbackground(tbmp);
  else
    dropbackground(tbmp);
  repaintview();
  return true;
}

// Runs one command; true when it acted (the key is then used up).
bool run(Tkeycommand c, int key, ui::Shiftstate shift) {
  switch (c) {
    case C::actionkey:
      // F2 is action key 1.
      runkeyaction(key - ui::VK_F1);
      return true;
    case C::firstglyph:
      firstglyph();
      return true;
    case C::lastglyph:
      lastglyph();
      return true;
    case C::nextglyph:
      nextglyph();
      return true;
    case C::previousglyph:
      previousglyph();
      return true;
    case C::findglyph:
      findglyph();
      return false;
    case C::mapmode:
      ButtonMapClick();
      return true;
    case C::togglepointmode:
      setpointmode(pointmode == 1 ? 2 : 1);
      return true;
    case C::escape:
      escape();
      return true;
    case C::nudgedown:
      return moveselection(0, -nudgestep(shift & ssShift));
    case C::nudgeup:
      return moveselection(0, nudgestep(shift & ssShift));
    case C::nudgeleft:
      return moveselection(-nudgestep(shift & ssShift), 0);
    case C::nudgeright:
      return moveselection(nudgestep(shift & ssShift), 0);
    case C::magnify:
      PanelMagnify();
      return true;
    case C::reduce:
      PanelReduce();
      return true;
    case C::thresholdup:
      return threshold(+1);
    case C::thresholddown:
      return threshold(-1);
  }
  return false;
}

}  // namespace

void KeyDown(int &key, ui::Shiftstate shift) {
  if (!fontopen || key == 0) return;
  Tkeymatches m = matchkey(key, shift);
  bool acted = false;
  for (int i = 0; i < m.count; ++i) {
    acted = run(m.commands[i], key, shift) || acted;
    // Escape, Enter, the threshold keys and the action keys end the key's handling.
    Tkeycommand c = m.commands[i];
    if (c == C::escape || c == C::actionkey ||
        ((c == C::thresholdup || c == C::thresholddown) && acted))
      break;
  }
  if (acted) key = 0;
}

// ---- Navigation ----

void gotoglyph(std::int32_t n) {
  if (!fontopen || n < 1 || n > numglyphs) return;
  commitglyph(curglyph);
  hovering = false;
  measurestate = 0;
  curglyph = n;
  selectglyph(n);
  showglyphstatus(n);
  clearundo();
  updateundomenus();
  updateglyphmenus();
  updatepointmenus();
  repaintview();
}

void firstglyph() { gotoglyph(1); }

void previousglyph() {
  if (fontopen && curglyph > 1) gotoglyph(curglyph - 1);
}

void nextglyph() {
  if (fontopen && curglyph < numglyphs) gotoglyph(curglyph + 1);
}

void lastglyph() { gotoglyph(numglyphs); }

void findglyph() {
  if (!fontopen) return;
  busycursor();
  showfinddialog();
  normalcursor();
  findglyphresult();
}

void findglyphresult() {
  if (!fontopen) return;
  // 1. What the editor held is kept before anything moves.
  commitglyph(curglyph);
  hovering = false;
  measurestate = 0;
  // 2. Cancelled.
  if (dlgvalue == -2) {
    dlgvalue = 0;
    return;
  }
  // 3. A name: a glyph's own name, else the code its name stands for.
  bool byname = false, namegavecode = false;
  if (!findname.empty()) {
    dlgvalue = 0;
    findnumber = 0;
    if (std::uint16_t id = glyphbyname(findname)) {
      dlgvalue = id;
      byname = true;
    } else {
      std::uint32_t code = codefromglyphlist(findname);
      if (!code) code = unicodefromname(findname);
      findnumber = std::int32_t(code);
      namegavecode = code != 0;
    }
  }
  const bool psname = findkind == 4 && !byname;
  auto fail = [](const char *text) {
    showmessagebox(text, "Error", mbOK | mbIconWarning);
    dlgvalue = curglyph - 1;
  };
  std::int32_t target;
  if (findkind == 1 || byname) {
    // 4. By glyph ID.
    if (dlgvalue < 0 || dlgvalue > std::int32_t(numglyphs) - 1) {
      fail("Out of range");
      return;
    }
    target = dlgvalue + 1;
  } else {
    // 5. By code, in either map; an unmapped code gives glyph number 1.
    target = std::int32_t(glyphforanycode(std::uint32_t(std::max(findnumber, 0)))) + 1;
  }
  if (target == 1 && psname && namegavecode) {
    fail("No glyph mapped to that character.");  // 6.
    return;
  }
  if (target == 1 && (dlgvalue != 0 || psname)) {
    fail("Glyph not found.");  // 7.
    return;
  }
  gotoglyph(target);  // 8.
}

void ButtonMapClick() {
  if (!hcmapwnd) return;
  if (!hcmapwnd->visible()) {
    hcmapwnd->show();
    menustate[miMapping].checked = true;
    applymenustates();
    showmap = 1;
    return;
  }
  nextmapmode();
}

// ---- View ----

std::int32_t nudgestep(bool shift) {
  std::int64_t step = zoom > 0 ? roundhalfeven(1.0 / zoom) : 1;
  step = std::clamp<std::int64_t>(step, 1, 32767);
  return std::int32_t(shift ? step * 10 : step);
}

Tcentreview centreview(std::int32_t w, std::int32_t h) {
  Tcentreview v{};
  v.vieworiginy = h;
  const double ascent = fontInfo.usWinAscent, descent = fontInfo.usWinDescent;
  const double e = ascent + descent;
  const double a = double(outline.advancex) - double(outline.originx);
  double divisor = a > e ? a : e;
  if (divisor > 0) {
    v.zoom = a > e ? 0.8 * w / a : 0.8 * h / e;
  } else {
    // No width and no height to fit: the em fits the view's height, within the zoom steps.
    double em = fontInfo.unitsperem;
    v.zoom = em > 0 ? 0.8 * h / em : 0.2;
    v.zoom = std::clamp(v.zoom, 1.0 / 24, 4.0);
  }
  auto rnd = [](double x) { return std::int32_t(std::clamp<std::int64_t>(roundhalfeven(x), INT32_MIN, INT32_MAX)); };
  double m = double(outline.advancex) - double(roundhalfeven(a / 2.0));
  v.viewx = rnd(w / 2.0 - m * v.zoom);
  std::int64_t ee = roundhalfeven(e * v.zoom);
  std::int64_t d = roundhalfeven(descent * v.zoom);
  std::int64_t q = (std::int64_t(h) - ee) / 2;
  v.viewy = rnd(double(std::int64_t(h) - (q + ee - d)));
  return v;
}

namespace {

// The zoom and scroll positions the last centring left (zooming, scrolling and a new size of
// the view change them).
struct {
  bool set = false;
  double zoom = 0;
  std::int32_t hscroll = 0, vscroll = 0;
} centred;

}  // namespace

void centerglyph() {
  if (!fontopen) return;
  Tcentreview v = centreview(viewsize.width, viewsize.height);
  vieworiginy = v.vieworiginy;
  zoom = v.zoom;
  viewx = v.viewx;
  viewy = v.viewy;
  doscrolls(false);
  centred = {true, zoom, hscrollpos, vscrollpos};
  // At the toolkit's next paint: a command that centres on its way (Open) has set its final
  // state by then, so no passing state (Open's current point 1) is painted.
  invalidateview();
}

bool viewascentred() {
  return fontopen && centred.set && centred.zoom == zoom && centred.hscroll == hscrollpos &&
         centred.vscroll == vscrollpos;
}
