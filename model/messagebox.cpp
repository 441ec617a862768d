#include "model/messagebox.h"

#include "platform/ui/application.h"

std::uint8_t msgshowing = 0;

namespace {

// Sets the flag for the life of the box, also when the box ends in an exception. The value
// before is put back, so a box shown while the main window is being created keeps that guard.
class Showing {
 public:
  Showing() : before_(msgshowing) { msgshowing = 1; }
  ~Showing() { msgshowing = before_; }
  Showing(const Showing &) = delete;
  Showing &operator=(const Showing &) = delete;

 private:
  std::uint8_t before_;
};

}  // namespace

int showmessagebox(const std::string &text, const std::string &caption, int flags) {
  Showing guard;
  return ui::messagebox(text, caption, flags);
}

bool ctrlpressed(ui::Shiftstate shift) { return (shift & ui::ssCtrl) != 0; }
