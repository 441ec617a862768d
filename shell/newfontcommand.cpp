#include "shell/newfontcommand.h"

#include "editor/currentglyph.h"
#include "editor/outlineops.h"
#include "editor/view.h"
#include "fontfiles/fontio.h"
#include "model/encoding.h"
#include "model/names.h"
#include "model/outlinebuild.h"
#include "model/tables.h"
#include "shell/cmapwnd.h"
#include "shell/dialogs/dlg_new.h"
#include "shell/dialogs/exchange.h"
#include "shell/editcommands.h"
#include "shell/filecommands.h"
#include "shell/keyboard.h"
#include "shell/menustates.h"
#include "shell/panelmain.h"
#include "shell/mapselection.h"
#include "shell/settings.h"
#include "shell/utilities.h"
#include "shell/vornmain.h"

namespace {

constexpr Tnotdefbox truetypebox{
    {{100, -360}, {100, 1444}, {1126, 1444}, {1126, -360}, {100, -360}},
    {{217, -248}, {1012, -248}, {1012, 1329}, {217, 1329}, {217, -248}}};
constexpr Tnotdefbox postscriptbox{
    {{50, -120}, {50, 720}, {550, 720}, {550, -120}, {50, -120}},
    {{100, -70}, {500, -70}, {500, 670}, {100, 670}, {100, -70}}};

// One closed contour of on-curve points, without handles or control points.
void addboxcontour(Tnodes &rec, const int (&points)[5][2]) {
  const int c = rec.ncontours + 1;
  for (const auto &p : points) {
    if (!addpoint(rec, c, p[0], p[1], TPoint{0, 0}, TPoint{0, 0})) return;
    rec.pt4[pointindex(rec, c, rec.ccount[c])] = TPoint{0, 0};
  }
}

// Name IDs 0 to 6 of the default language from the dialog's texts; the Macintosh names follow
// the default language.
void setnewfontnames() {
  lname &english = languages.names[langdefault];
  english.name[0] = fontnamecopyright;
  english.name[1] = fontnamefamily;
  english.name[2] = fontnamesubfamily;
  english.name[3] = uniqueidfrom(fontnamefamily, fontnamesubfamily);
  english.name[4] = fontnamefull;
  english.name[5] = u"Version 1.000";
  english.name[6] = psnamefrom(fontnamefamily, fontnamesubfamily);
  languages.used[langdefault] = true;
  languages.used[langmacintosh] = true;
  for (bool &follows : languages.names[langmacintosh].present) follows = true;
}

}  // namespace

const Tnotdefbox &notdefbox(int choice) {
  return choice == newfontps ? postscriptbox : truetypebox;
}

void newfontcommand() {
  // 1.-2. The open font, if any, is offered for saving and closed (a save that wrote nothing
  // keeps it open).
  if (fontopen && !savebeforeclosing()) return;
  closefont();
  newfontserial();

  // 3. The map window shows the new font's code page.
  if (hcmapwnd && !hcmapwnd->visible()) {
    hcmapwnd->show();
    menustate[miMapping].checked = true;
    applymenustates();
  }
  showmap = 1;
  mapmode = 2;
  mapblock = 1;
  selstart = selend = 0;
  rebuildcmap(false);

  // 4.
  // The glyph data files take their name from it too: Save (.gfs) data offers "MyFont".
  setfontpath("MyFont.ttf");
  saveentire = 1;

  // 5. A dialog closed by its close box makes what the setting says.
  newfontchoice = newfontformat == formatcff ? newfontps : newfonttt;
  busycursor();
  shownewfontdialog();
  normalcursor();

  // 6.
  const int choice = newfontchoice;
  newfontformat = choice == newfontps ? formatcff : formattruetype;
  if (choice == newfontps) {
    fontformat = formatcff;
    newfont(1000);
    fontInfo.filekind = 1;
  } else {
    fontformat = formattruetype;
    newfont(2048);
  }
  // 7.-8.
  setnewfontnames();
  fontInfo.created = secondssince1904();

  // 9.
  mapblock = 1;
  setfontopen(true);
  setcaption();
  enablemenus();

  // 10. Every glyph gets its stored form.
  for (std::int32_t n = 1; n <= std::int32_t(numglyphs); ++n) {
    selectglyph(n);
    commitglyph(n);
  }

  // 11.-12. The .notdef box; glyph 4 becomes current.
  selectglyph(1);
  addboxcontour(outline, notdefbox(choice).outer);
  addboxcontour(outline, notdefbox(choice).inner);
  setpointmode(1);
  commitglyph(1);
  curglyph = 4;
  selectglyph(curglyph);
  showglyphstatus(curglyph);
  curcontour = 0;
  curpoint = 0;
  updatepointmenus();

  // 13.-14.
  automaticmetrics[0] = 1;
  automaticmetrics[1] = 1;
  enablemenus();
  setcodepagebit(1, true);
  // 15.
  rebuildcmap(false);

  // 16.
  setpointmode(1);
  updateglyphmenus();
  zoom = 0.5;
  centerglyph();
  if (hPanelMain) hPanelMain->setcolour(ui::clDefault);
  repaintview();
}
