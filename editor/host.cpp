#include "editor/host.h"

namespace {

// No program around the editor: nothing to refresh.
class Tnohost final : public Teditorhost {
 public:
  void updatepointmenus() override {}
  void enablemenus() override {}
  void updateglyphmenus() override {}
  void updateundomenus() override {}
  void showreadout(std::int16_t, std::int16_t, bool) override {}
  void showglyphstatus(std::int32_t) override {}
  void showpainttime(std::int64_t) override {}
  void setcursor(Tviewcursor) override {}
  // Nobody to ask: the apply flag stays clear and the tool changes nothing.
  void transformdialog(std::int32_t) override {}
};

Tnohost nohost;
Teditorhost *host = &nohost;

}  // namespace

void seteditorhost(Teditorhost *h) { host = h ? h : &nohost; }

Teditorhost &editorhost() { return *host; }
