// The window test programs' outside view of a window: what the X server says about it
// (xwininfo) and a screenshot of it cut from the Xvfb screen file (xwdtool.py).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

struct Xwindow {
  bool found = false;
  int x = 0, y = 0, width = 0, height = 0;
  std::string title;
};

inline Xwindow xwininfo(unsigned long id) {
  Xwindow w;
  std::string command = "xwininfo -id " + std::to_string(id) + " 2>/dev/null";
  FILE *p = popen(command.c_str(), "r");
  if (!p) return w;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    std::string s = line;
    auto number = [&](const char *key, int &v) {
      auto k = s.find(key);
      if (k != std::string::npos) v = std::atoi(s.c_str() + k + std::char_traits<char>::length(key));
    };
    if (s.find("xwininfo: Window id:") != std::string::npos) {
      w.found = true;
      auto q1 = s.find('"'), q2 = s.rfind('"');
      w.title = q1 != std::string::npos && q2 > q1 ? s.substr(q1 + 1, q2 - q1 - 1) : "";
    }
    number("Absolute upper-left X:", w.x);
    number("Absolute upper-left Y:", w.y);
    number("  Width:", w.width);
    number("  Height:", w.height);
  }
  pclose(p);
  return w;
}

// The window's part of the screen as a PNG file; false when the tool failed.
inline bool screenshot(const std::string &screentool, const std::string &screenfile,
                       const Xwindow &w, const std::string &png) {
  std::string command = "/usr/bin/python3 '" + screentool + "' png '" + screenfile + "' '" + png +
                        "' " + std::to_string(w.x) + " " + std::to_string(w.y) + " " +
                        std::to_string(std::max(w.width, 1)) + " " +
                        std::to_string(std::max(w.height, 1));
  return std::system(command.c_str()) == 0;
}
