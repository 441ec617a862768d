/*
 * Builds the glyph view form. The constructor makes it borderless and grey, attaches the view and
 * routes the drawing area's mouse to the tools, then creates both pop-ups. The point pop-up is
 * built from the shared menu tree, so it must exist before connectpointpopup looks up its items.
 * The zone pop-up is assembled here from a local table.
 */
#include "shell/panelmain.h"

#include "editor/currentglyph.h"
#include "editor/nodekinds.h"
#include "editor/tools.h"
#include "editor/view.h"
#include "editor/viewcommands.h"
#include "platform/ui/viewwidget.h"
#include "shell/dialogs/dlg_stem.h"
#include "shell/editcommands.h"
#include "shell/menustates.h"

ThPanelMain::ThPanelMain(ui::Control *parent) : ui::Form(parent) {
  name = "hPanelMain";
  setborderstyle(ui::Borderstyle::none);
  setbounds(0, 0, 600, 350);
  // The view's grey while no font is open.
  setcolour(0x808080);
  // Rulers, scroll bars and the drawing area; the drawing area's mouse goes to the tools.
  attachglyphview(*this);
  attachmousetools(*glyphview.panel);
  hPointPopupMenu = buildpointpopup(this);
  connectpointpopup();
  buildzonepopup();
}

void ThPanelMain::connectpointpopup() {
  // The same commands as the Point menu's.
  const struct {
    int id;
    void (*command)();
  } items[] = {
      {piProperties, pointproperties},
      {piDelete, deletepoints},
      {piUnlinked, makecorner},
      {piSmooth, makesmooth},
      {piSymmetric, makesymmetric},
      {piSelectcontour, selectcurrentcontour},
      {piMove, movepoints},
  };
  // Each item is looked up by the component name that menuentry gives for its id; an item the
  // pop-up lacks is skipped and stays unconnected.
  for (const auto &i : items) {
    auto *item = hPointPopupMenu->findas<ui::MenuItem>(menuentry(i.id).name);
    if (!item) continue;
    auto command = i.command;
    // The command is copied into the lambda. Without an open font a click does nothing; otherwise
    // refreshafteredit follows the command.
    item->onclick = [command](ui::Object &) {
      if (!fontopen) return;
      command();
      refreshafteredit();
    };
  }
}

void ThPanelMain::buildzonepopup() {
  hHintPopupMenu = new ui::PopupMenu(this);
  hHintPopupMenu->name = "hHintPopupMenu";
  const struct {
    ui::MenuItem **item;
    const char *name, *caption;
    void (*command)();
  } entries[] = {
      {&hmAdd_30, "hmAdd_30", "Add…", zoneadd},
      {&hmEdit_31, "hmEdit_31", "Edit…", zoneedit},
      {&hmDelete_32, "hmDelete_32", "Delete", zonedelete},
      {nullptr, "", "-", nullptr},
      {&hmDeleteall_33, "hmDeleteall_33", "Delete all", zonedeleteall},
      {nullptr, "", "-", nullptr},
      {&hmStem_34, "hmStem_34", "Stem widths…", nullptr},
  };
  for (const auto &e : entries) {
    auto *m = new ui::MenuItem(hHintPopupMenu);
    m->setcaption(e.caption);
    // Separator rows have no item pointer: they get the "-" caption but no name, stored pointer or
    // handler, so only five items are kept in fields.
    if (!e.item) continue;
    m->name = e.name;
    *e.item = m;
    if (auto command = e.command) m->onclick = [command](ui::Object &) { command(); };
  }
  // The Stem widths row has no command in the table, so it gets this handler. The handler does
  // nothing without a font and otherwise shows the stem dialog under the busy cursor.
  hmStem_34->onclick = [this](ui::Object &s) { hmStem_34Click(s); };
}

void ThPanelMain::hmStem_34Click(ui::Object &) {
  if (!fontopen) return;
  withbusycursor(showstemdialog);
}
