/*
 * Raises the progress window and disables and hides the work windows on construction, and undoes
 * it in restore(), which the destructor runs only if finish() did not, before both free the
 * window.
 */
#include "shell/working.h"

#include "shell/menustates.h"
#include "shell/progress.h"

Working::Working(const std::string &caption, const std::string &statustext, int settle) {
  createprogress();
  Thprogress->hProgressBar->setrange(0, 100);
  Thprogress->setcaption(caption);
  Thprogress->update();
  setworkwindowsenabled(false);
  statusmessage(statustext);
  if (settle > 0) pausework(settle);
  hidetoolwindows();
}

Working::~Working() {
  // The flag keeps a finished work from showing and enabling the windows a second time.
  if (!restored_) restore();
  freeprogress();
}

void Working::setposition(int position) {
  // Positions sent after finish() freed the window are ignored.
  if (!Thprogress) return;
  Thprogress->hProgressBar->setposition(position);
  Thprogress->update();
}

void Working::finish() {
  restore();
  setposition(100);
  pausework(100);
  freeprogress();
}

void Working::restore() {
  restored_ = true;
  showtoolwindows();
  setworkwindowsenabled(true);
}
