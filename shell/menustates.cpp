#include "shell/menustates.h"

#include "shell/vornmain.h"

void setcaption() {
  if (!hwindow) return;
  // While a font is open its full name follows "  -  " here, once fonts can be opened.
  hwindow->setcaption(versioncaption);
}

void enablemenus() {
  // The always-enabled items, the checks of Tools, Mapping, Kerning mode and Alignment zones,
  // and the items that need an open font are set here once the menus exist.
  setcaption();
}
