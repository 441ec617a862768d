// The background picture: a two-tone picture shown behind the glyph as a drawing template,
// placed at a font position and scaled to a height in font units. One record for the run.
//
// The record is editor state: the glyph view paints the picture and its frame, the tools drag
// the frame, and a zoom step or a pan refits the picture (fitbackground). Loading a picture
// from its file, and the View menu's commands, belong to the shell.
//
// Sizes: the picture's size and place on screen are 32-bit. Its screen sides are at most
// maxbackgroundside (a side that would be longer is cut, so the frame's coordinates stay well
// inside what the drawing library takes). The scaled copy is never made whole once it would
// pass maxscaledpixels: only the part of it in view (with a margin) is made, and the paint
// makes the part again when the view has moved beyond it. A screen height that rounds to 0
// (or a picture without source) has no scaled copy and draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/draw/bitmap.h"
#include "platform/ui/types.h"

struct Tbackground {
  bool loaded = false;                   // a picture is loaded
  std::unique_ptr<draw::Bitmap> scaled;  // the scaled picture, or the part of it in scaledpart
  ui::Rect scaledpart{};                 // where `scaled` lies in the whole scaled picture
  std::int32_t screenwidth = 0;          // the whole scaled picture, in pixels
  std::int32_t screenheight = 0;
  std::int16_t x = 0;                    // font position of the top-left corner
  std::int16_t y = 0;
  std::uint8_t threshold = 128;          // grey threshold of the two-tone conversion
  std::uint16_t height = 1000;           // font units
  std::unique_ptr<draw::Bitmap> source;  // the two-tone picture at file resolution
  std::uint16_t sourceheight = 0;        // pixels
  std::uint16_t sourcewidth = 0;
  std::int32_t screenx = 0;              // pixel position in the view at the last fit
  std::int32_t screeny = 0;
  std::string filename;                  // the picture file, its whole path

  bool shown = false;       // the picture is drawn
  bool reposition = false;  // frame mode: the frame and its handles are drawn and can be dragged
};

extern Tbackground tbmp;

constexpr std::int32_t maxbackgroundside = 1 << 22;
constexpr std::int64_t maxscaledpixels = std::int64_t(4) * 1024 * 1024;

// The frame is shown: a picture is loaded, shown and in reposition mode.
inline bool backgroundframeshown() { return tbmp.loaded && tbmp.shown && tbmp.reposition; }

// The picture's pixel rectangle in the view: its font position through the view transform and
// its screen size.
ui::Rect backgroundrect(const Tbackground &rec);

// Sizes and places the picture for the view whose top-left pixel shows the font position
// (fontx0, fonty0) at the zoom: screen height := round(height * zoom), screen width in the
// source's proportion; then the scaled copy is made again. Always true.
bool fitbackground(std::int32_t fonty0, std::int32_t fontx0, Tbackground &rec, double zoom);
// Makes the scaled copy again at the current screen size (after the source changed).
void showbackground(Tbackground &rec);
// Frees both pictures; not loaded, shown or in reposition mode; no frame drag; a height of 0
// becomes 1000; no file name.
void dropbackground(Tbackground &rec);

// After a zoom step: the shown picture is fitted to the view's new scale.
void bgzoomhook();
// Leaves reposition mode (the palette's tools, Preview fill, Show, Escape and Enter): when the
// picture is loaded and shown, reposition ends, the View items and the read-out are refreshed
// and the view is invalidated.
void endthresholdmode();

// The scaled copy covers the part of the picture in view (0, 0)..(width, height); makes the
// part again when it does not. False when nothing of the picture can be drawn.
bool backgroundinview(Tbackground &rec, int width, int height);

// Start-up state (tests): no picture.
void resetbackgroundstate();
