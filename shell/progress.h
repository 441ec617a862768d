// The progress window of long operations: a small stay-on-top window with one bar (0..100)
// and a cancel flag that closing the window sets. The operation that creates it clears the
// flag, tests it after each step and frees the window when done.
#pragma once

#include "platform/ui/controls.h"

class TThprogress : public ui::Form {
 public:
  TThprogress();
  ui::ProgressBar *hProgressBar;
  // Set when the user closes the window; the operation ends at its next step.
  bool cancelled = false;
  void FormClose(ui::Object &sender, ui::Closeaction &action);
};

// The window of the operation under way, or nullptr.
extern TThprogress *Thprogress;

// Creates the window (cancel flag clear) and shows it, without making it modal, with the bar
// at 0; the font-file readers' and writers' steps move its bar from now on.
void createprogress();
// The bar to position (0..100), then the pending window messages are handed out.
void setprogress(int position);
// True when the user closed the progress window of the operation under way.
bool progresscancelled();
// Frees the window (nothing when there is none); the steps no longer reach a window.
void freeprogress();

// While long work runs: the main window, the map window and the palette disabled (false) so no
// other command runs, and enabled again (true).
void setworkwindowsenabled(bool enabled);
// Waits the given milliseconds (the progress window's first and last look).
void pausework(int milliseconds);

// Start-up state: no window (tests).
void resetprogressstate();
