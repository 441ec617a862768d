/*
 * Drives the progress window through free functions sharing the one Thprogress pointer.
 * createprogress frees any earlier window, shows a new one with the flag clear and the bar at 0,
 * and hooks the font-file step handler to setprogress. Closing the window only sets cancelled.
 * freeprogress unhooks the handler and deletes the window.
 */
#include "shell/progress.h"

#include <chrono>
#include <thread>

#include "fontfiles/progress.h"
#include "platform/ui/application.h"
#include "shell/cmapwnd.h"
#include "shell/toolbox.h"
#include "shell/vornmain.h"

TThprogress *Thprogress = nullptr;

namespace {

// Font-file steps arrive here; with no window setprogress returns at once.
void steptohandler(std::int32_t position) { setprogress(position); }

}  // namespace

TThprogress::TThprogress() {
  name = "Thprogress";
  setcaption("");
  setborderstyle(ui::Borderstyle::dialog);
  setformstyle(ui::Formstyle::stayontop);
  setbounds(0, 0, 313, 49);
  setposition(ui::Position::screencenter);
  hProgressBar = new ui::ProgressBar(this);
  hProgressBar->name = "hProgressBar";
  hProgressBar->smooth = true;
  hProgressBar->setbounds(24, 16, 264, 16);
  hProgressBar->setrange(0, 100);
  onclose = [this](ui::Object &s, ui::Closeaction &a) { FormClose(s, a); };
}

void TThprogress::FormClose(ui::Object &, ui::Closeaction &action) {
  cancelled = true;
  // The window stays up until the operation that owns it ends and frees it.
  action = ui::Closeaction::none;
}

void createprogress() {
  freeprogress();
  Thprogress = ui::createform<TThprogress>();
  Thprogress->cancelled = false;
  Thprogress->show();
  Thprogress->hProgressBar->setposition(0);
  setprogresshandler(steptohandler);
}

void setprogress(int position) {
  if (!Thprogress) return;
  Thprogress->hProgressBar->setposition(position);
  Thprogress->update();
  // Pumping messages repaints the bar and lets a click on the close box reach FormClose while the
  // operation keeps running.
  ui::application.processmessages();
}

bool progresscancelled() { return Thprogress && Thprogress->cancelled; }

void freeprogress() {
  setprogresshandler(nullptr);
  if (!Thprogress) return;
  TThprogress *f = Thprogress;
  // The pointer is cleared before hide and delete, so setprogress and progresscancelled find no
  // window during teardown.
  Thprogress = nullptr;
  f->hide();
  delete f;
}

void setworkwindowsenabled(bool enabled) {
  if (hwindow) hwindow->setenabled(enabled);
  if (hcmapwnd) hcmapwnd->setenabled(enabled);
  if (htoolbox) htoolbox->setenabled(enabled);
}

void pausework(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void resetprogressstate() {
  setprogresshandler(nullptr);
  // The window layer's reset deletes every form; only the reference is forgotten here.
  Thprogress = nullptr;
}
