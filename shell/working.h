// The frame of a long operation (file reads and writes, operations over glyph ranges): the
// progress window up with its cancel flag clear, the main window, the map window and the palette
// disabled, the menus disabled and the floating windows hidden while the work runs, and all of
// it restored on every way out.
#pragma once

#include <string>

class Working {
 public:
  // caption: the progress window's; statustext: the status bar's while the work runs. settle:
  // milliseconds to pause before the work starts, so the window is seen (the file commands
  // pause, the range operations do not).
  Working(const std::string &caption, const std::string &statustext, int settle);
  // The file commands: one text for both, with their pause.
  explicit Working(const char *text) : Working(text, text, 100) {}
  // Restores what finish() has not, and frees the window.
  ~Working();
  Working(const Working &) = delete;
  Working &operator=(const Working &) = delete;

  // The bar to position (0..100), the window updated.
  void setposition(int position);
  // Ends the work: windows, menus and floating windows back, the bar at 100, a pause of 100
  // milliseconds so it is seen full, the window freed.
  void finish();

 private:
  void restore();
  bool restored_ = false;
};
