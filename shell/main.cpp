// Program entry: the GTK+ 2 widget set, then start-up.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "shell/startup.h"

int main(int argc, char **argv) {
  // A failed toolkit start-up (no display) ends the program with exit code 1 before anything else
  // runs.
  if (!ui::initgtk(argc, argv)) {
    std::fprintf(stderr, "vorn: cannot open the display\n");
    return 1;
  }
  std::vector<std::string> arguments;
  // argv[0] is left out; start-up's result becomes the exit code.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return programstart(arguments);
}
