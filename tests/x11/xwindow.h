// The window test programs' outside view of a window: what the X server says about it
// (xwininfo) and a screenshot of it cut from the Xvfb screen file (xwdtool.py).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// What an X tool prints, line by line.
inline std::vector<std::string> toollines(const std::string &command) {
  std::vector<std::string> lines;
  FILE *p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return lines;
  char line[512];
  while (std::fgets(line, sizeof line, p)) lines.emplace_back(line);
  pclose(p);
  return lines;
}

// The first hexadecimal window id after key on one of the lines (0: none).
inline unsigned long windowafter(const std::vector<std::string> &lines, const char *key) {
  for (const std::string &s : lines) {
    auto k = s.find(key);
    if (k != std::string::npos) return std::strtoul(s.c_str() + k + std::strlen(key), nullptr, 16);
  }
  return 0;
}

// The window's frame on the screen: its ancestor just below the root window (the window
// itself when no window manager framed it).
inline unsigned long topframe(unsigned long id) {
  for (int depth = 0; id != 0 && depth < 10; ++depth) {
    auto lines = toollines("xwininfo -tree -id " + std::to_string(id));
    unsigned long root = windowafter(lines, "Root window id: ");
    unsigned long parent = windowafter(lines, "Parent window id: ");
    if (parent == 0 || parent == root) return id;
    id = parent;
  }
  return 0;
}

// The first window's frame is stacked over the second one's (xwininfo lists the root window's
// children from the top of the stack down).
inline bool stackedabove(unsigned long a, unsigned long b) {
  const unsigned long fa = topframe(a), fb = topframe(b);
  for (const std::string &s : toollines("xwininfo -root -children")) {
    const char *t = s.c_str();
    while (*t == ' ') ++t;
    if (std::strncmp(t, "0x", 2) != 0) continue;
    const unsigned long w = std::strtoul(t, nullptr, 16);
    if (w == fa) return fa != 0;
    if (w == fb) return false;
  }
  return false;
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
