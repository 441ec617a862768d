#include "editor/host.h"

namespace {

// No program around the editor: nothing to refresh.
Tquiethost nohost;
Teditorhost *host = &nohost;

}  // namespace

void seteditorhost(Teditorhost *h) { host = h ? h : &nohost; }

Teditorhost &editorhost() { return *host; }
