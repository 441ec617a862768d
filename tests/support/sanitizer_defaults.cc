// Sanitizer options every test program starts with, so a run outside ctest behaves the same.
extern "C" {
const char *__ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// Toolkit libraries keep allocations until the process exits; our own code gets no pass.
const char *__lsan_default_suppressions() {
  return "leak:libgtk-x11-2.0\nleak:libgdk-x11-2.0\nleak:libglib-2.0\nleak:libgobject-2.0\n"
         "leak:libfontconfig\nleak:libpango-1.0\nleak:libpangoft2-1.0\nleak:libpangocairo-1.0\n"
         "leak:libcairo\nleak:libharfbuzz\nleak:libfreetype\nleak:libgio-2.0\nleak:libX11\n"
         "leak:libgdk_pixbuf-2.0\n";
}
}

#include <cstdlib>

namespace {
// Tests find the source tree and the committed test data through these variables; ctest's
// discovered tests cannot pass them, so every test program sets them for itself.
struct TestFolders {
  TestFolders() {
    setenv("VORN_SOURCE_DIR", VORN_SOURCE_DIR_PATH, 0);
    setenv("VORN_TEST_DATA", VORN_TEST_DATA_DIR, 0);
  }
} testfolders;
}  // namespace
