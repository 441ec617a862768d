#include "shell/backgroundcommands.h"

#include <filesystem>
#include <utility>

#include "editor/currentglyph.h"
#include "editor/paint.h"
#include "editor/view.h"
#include "model/messagebox.h"
#include "scripts/tracer.h"
#include "shell/filecommands.h"
#include "shell/menustates.h"
#include "shell/vornmain.h"

ui::FileDialog OpenPictureDialog1(ui::FileDialog::Mode::open);

namespace {

bool backgroundcommandallowed() { return fontopen && !kernmode; }

void fittoview() { fitbackground(fonty(0), fontx(0), tbmp, zoom); }

}  // namespace

bool choosebackgroundfile(ui::FileDialog &dialog, std::string &chosen) {
  dialog.filter = picturefilter;
  dialog.picturepreview = true;
  // The box opens in the folder of the last picture chosen in it, else beside the font; only a
  // chosen file changes the folder it remembers, so a cancelled box leaves the next font's
  // folder to the next font.
  const std::string remembered = dialog.initialdir;
  dialog.initialdir = companionfolder(remembered);
  if (askforfile(dialog) && !dialog.filename.empty()) {
    // The whole path is kept: a path cut short would name another file.
    chosen = dialog.filename;
    dialog.initialdir = std::filesystem::path(chosen).parent_path().string();
    return true;
  }
  dialog.initialdir = remembered;
  return false;
}

bool loadbackground(Tbackground &rec) {
  std::unique_ptr<draw::Bitmap> picture = loadtwotoneimage(rec.filename, rec.threshold);
  if (!picture) {
    rec.loaded = false;
    return false;
  }
  rec.sourcewidth = std::uint16_t(picture->width());
  rec.sourceheight = std::uint16_t(picture->height());
  rec.scaled.reset();
  rec.scaledpart = ui::Rect{};
  rec.source = std::move(picture);
  rec.loaded = true;
  return true;
}

void viewbackgroundinsert() {
  if (!backgroundcommandallowed()) return;
  std::string chosen;
  // A cancelled box changes nothing: the picture shown stays.
  if (!choosebackgroundfile(OpenPictureDialog1, chosen)) return;
  dropbackground(tbmp);
  tbmp.threshold = 128;
  tbmp.height = 1000;
  tbmp.filename = chosen;
  if (!loadbackground(tbmp)) {
    dropbackground(tbmp);
    showmessagebox("Unable to load image file.", "Error", mbOK | mbIconWarning);
    if (hwindow) hwindow->repaint();
    repaintview();
    return;
  }
  tbmp.x = 0;
  tbmp.y = 0;
  fittoview();
  tbmp.shown = true;
  previewfill = 0;
  updateglyphmenus();
  repaintview();
}

void viewbackgroundshow() {
  if (!backgroundcommandallowed() || !tbmp.loaded) return;
  endthresholdmode();
  tbmp.shown = !tbmp.shown;
  // The view may have been zoomed or panned while the picture was hidden.
  if (tbmp.shown) fittoview();
  previewfill = 0;
  updateglyphmenus();
  repaintview();
}

void viewbackgroundreposition() {
  if (!backgroundcommandallowed() || !tbmp.loaded) return;
  tbmp.reposition = !tbmp.reposition;
  updateglyphmenus();
  showreadout(0, 0, false);
  repaintview();
}

void resetbackgroundcommandstate() {
  OpenPictureDialog1 = ui::FileDialog(ui::FileDialog::Mode::open);
}
