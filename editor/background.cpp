#include "editor/background.h"

Tbackground tbmp;

void resetbackgroundstate() {
  tbmp.scaled.reset();
  tbmp.source.reset();
  tbmp = Tbackground{};
}
