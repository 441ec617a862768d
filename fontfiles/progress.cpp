#include "fontfiles/progress.h"

std::int32_t lastprogress = 0;

namespace {
Tprogresshandler progresshandler = nullptr;
}

void setprogresshandler(Tprogresshandler handler) { progresshandler = handler; }

void stepprogress(std::int32_t position) {
  if (progresshandler) progresshandler(position);
}
