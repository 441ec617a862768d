// The background picture: a two-tone picture shown behind the glyph as a drawing template,
// placed at a font position and scaled to a height in font units. One record for the run.
//
// The record is editor state: the glyph view paints the picture and its frame, and the tools
// drag the frame. The View menu's commands that insert, show, refit and drop the picture belong
// to the shell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/draw/bitmap.h"

struct Tbackground {
  bool loaded = false;                   // a picture is loaded
  std::unique_ptr<draw::Bitmap> scaled;  // the picture resampled to its size on screen
  std::uint16_t screenwidth = 0;         // pixels
  std::uint16_t screenheight = 0;
  std::int16_t x = 0;                    // font position of the top-left corner
  std::int16_t y = 0;
  std::uint8_t threshold = 128;          // grey threshold of the two-tone conversion
  std::uint16_t height = 1000;           // font units
  std::unique_ptr<draw::Bitmap> source;  // the two-tone picture at file resolution
  std::uint16_t sourceheight = 0;        // pixels
  std::uint16_t sourcewidth = 0;
  std::int16_t screenx = 0;              // pixel position in the view
  std::int16_t screeny = 0;
  std::string filename;                  // at most 255 characters

  bool shown = false;       // the picture is drawn
  bool reposition = false;  // frame mode: the frame and its handles are drawn and can be dragged
};

extern Tbackground tbmp;

// The frame is shown: a picture is loaded, shown and in reposition mode.
inline bool backgroundframeshown() { return tbmp.loaded && tbmp.shown && tbmp.reposition; }

// Start-up state (tests): no picture.
void resetbackgroundstate();
