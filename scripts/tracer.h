// The tracing engine: turns a picture into glyph contours.
//
// The engine (Ttracer, one for the run in tracerinstance) loads a picture, keeps the trace
// dialog's view of it (zoom, offset, crop), turns the crop into two colours at a threshold
// (after an optional smooth resample to 400 pixels high), scales that to the work bitmap (at
// most 2000 x 2000 pixels), packs it for the tracing kit (platform/trace), traces it, and
// converts the kit's closed curves into cubic contours of a Tnodes record given by the caller.
// It also paints the dialog's three 400 x 400 views. The same two-colour conversion gives the
// background template its picture (loadtwotoneimage).
//
// Caches: the cropped, filtered (two-colour) and work bitmaps are rebuilt only when an input
// changes; each setter drops exactly the caches its input feeds. The crop view never builds a
// zoomed copy of the picture: it scales only the part in view, so a large picture at the
// highest zoom costs a 400 x 400 bitmap.
//
// Conversion (pathstooutline) writes only the record it is given. Previews run with the target
// height equal to the work height: contours in work pixels, neither scaled nor reversed. A
// final trace with another target is scaled to it and reversed; a final trace that needs no
// scaling is reversed all the same (job.finaltrace), so the direction never depends on the
// scale. A failed trace (the kit gave no result, or stopped part way) leaves the record empty,
// shows "X3" and reports failed: the caller adds nothing.
//
// Limits of a conversion: 10,000 segments a path, 10,000 points in all, 999 contours. Passing
// one stops the walk (the contours so far are kept and closed) and marks the record modified,
// which the dialog reads as "too many nodes".
//
// Sizes: every bitmap the engine makes is at least 1 x 1; a picture without pixels never loads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/outline.h"
#include "platform/draw/bitmap.h"
#include "platform/trace/tracekit.h"
#include "platform/ui/controls.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/types.h"

// ---- Two-colour pictures ----

// The filter of the picture-open dialogs (the tracer's and the background picture's).
extern const char *const picturefilter;

// A copy of src in two colours: a pixel whose grey (draw::greyvalue) is at most level becomes
// the dark colour (grey, grey - 2, grey in red, green, blue; black for grey 0), any other
// white; invert swaps the two. Every pixel is opaque.
draw::Bitmap thresholdbitmap(const draw::Bitmap &src, int level, int grey, bool invert);
draw::Bitmap thresholdbitmapplain(const draw::Bitmap &src, int level, int grey);
// The picture in the file in two colours at level, the dark one grey 187; nothing when the
// file does not load (draw::loadpicture).
std::unique_ptr<draw::Bitmap> loadtwotoneimage(const std::string &file, int level);

// ---- The kit's curves to contours ----

// A kit coordinate as a whole font unit: round(v + 0.5), halves to even (2.0 -> 2, 3.0 -> 4,
// 2.4 -> 3); beyond the 32-bit range it saturates, NaN gives 0.
std::int32_t kitcoord(double v);
// The in- or out-handle of the point at slot i points at the kit position c (stored relative
// to the point, as every handle is).
void tracesetinhandle(Tnodes &rec, int i, tracekit::Point c);
void tracesetouthandle(Tnodes &rec, int i, tracekit::Point c);

constexpr int maxtracesegments = 10000;  // a path's segments beyond these are dropped
constexpr int maxtracepoints = 10000;    // points in all (and in one contour)
constexpr int maxtracecontours = 1000;   // reaching this contour number ends the walk

// How a conversion ended, in rising order; anything but none marks the record modified.
enum class Toverflow : int {
  none = 0,
  segments = 1,  // a path had 10,000 segments or more and was cut to 10,000
  points = 2,    // 10,000 points in all, or more than 10,000 in one contour
  contours = 3,  // 999 contours made
};

struct Tconversion {
  Toverflow overflow = Toverflow::none;
  bool scaled = false;  // the contours were scaled (and reversed)
};

// The paths as contours of rec (cleared first; cubic). Each path becomes one closed contour:
// a corner gives its vertex and end as plain nodes, a curve its end with the handles of its
// controls. When target differs from workheight the contours are reversed and scaled about
// (0, 0) by scale, or, when scale is 0, by target / (ymax - ymin) (1.0 for a flat result);
// scale then holds the factor used. Finally the contours are moved to start at (0, 0), every
// point is selected, the bounds are set and the advance line is xmax + xoffset. Paths without
// segments add nothing. No paths: an empty record with advance 0.
Tconversion pathstooutline(const std::vector<tracekit::Path> &paths, Tnodes &rec,
                           std::int32_t target, std::int32_t workheight, double &scale,
                           std::int32_t xoffset);

// ---- The trace job ----

struct Ttracejob {
  tracekit::Bitmap kitbitmap;  // packed by runtrace, released after the trace
  draw::Bitmap work;           // the two-colour picture at the work size
  std::int32_t workwidth = 0, workheight = 0;
  std::int32_t target = 0;   // height in font units; the work height means no scaling
  double scalerequest = 0;   // 0: scale to the target; after the trace the scale used
  double inputscale = 1.0;   // work height / crop height
  std::int32_t xoffset = 0;  // added to the advance
  tracekit::Params params;
  bool finaltrace = false;  // the trace that goes into the glyph (see the header comment)
};

// Packs job.work into job.kitbitmap: a pixel is set (black) when its red channel is below 128;
// the work bitmap's top row becomes the kit's top row (its last).
void makekitbitmap(Ttracejob &job);

enum class Ttraceoutcome { traced, failed };

// Packs, traces and converts into result. failed: result is empty and "X3" was shown.
Ttraceoutcome runtrace(Ttracejob &job, Tnodes &result);

// ---- The engine ----

enum class Tloadresult : int { loaded = 0, cancelled = 1, failed = 2 };

constexpr int tracerviewsize = 400;  // the three views are square
constexpr int maxworkside = 2000;
constexpr int resampleheight = 400;       // height of a resampled crop
constexpr int resamplefromheight = 1001;  // crops this high are always resampled
constexpr double maxtracerzoom = 2.0;     // zooming in stops once this is reached

class Ttracer {
 public:
  Ttracer();  // no picture, zoom 1, threshold 128, the kit's default parameters

  // ---- Picture ----
  // Loads filename afresh: every bitmap is dropped first, the crop cleared; zoom and offset
  // stay. failed leaves no picture.
  Tloadresult settracerimage();
  // Asks for a picture with dlg (its filter and start folder set here); a chosen file becomes
  // filename, with zoom 1 and offset (0, 0), and is loaded. cancelled changes nothing.
  Tloadresult loadtracerimage(ui::FileDialog &dlg);
  // Drops every bitmap (the picture too); filename stays, so settracerimage brings it back.
  void freebitmaps();

  bool haspicture() const { return source_ != nullptr; }
  std::int32_t sourcewidth() const { return sourcewidth_; }
  std::int32_t sourceheight() const { return sourceheight_; }
  std::string filename;

  // ---- Crop view: zoom, offset, crop ----
  // Zoom steps of a quarter of the zoom: in while below 2.0; out while above the zoom that
  // shows the whole picture in the view (1 for pictures smaller than the view). The offset
  // keeps its picture position. Both return the new zoom; without a picture the zoom is 1.
  double zoomtracerin();
  double zoomtracerout();
  double zoom() const { return zoom_; }
  // The size of the picture at the current zoom.
  std::int32_t zoomedwidth() const;
  std::int32_t zoomedheight() const;
  // The view's top-left in zoomed pixels, kept within 0 .. zoomed size - 200.
  void setviewoffset(std::int32_t x, std::int32_t y);
  std::int32_t offsetx() const { return offsetx_; }
  std::int32_t offsety() const { return offsety_; }
  // The crop from a rectangle in view pixels (any corner order). A rectangle of 1 picture pixel
  // or less across leaves no crop. Either way the crop's caches are dropped.
  void setcropfromview(ui::Rect view);
  void dropcrop();
  bool hascrop() const { return cropflag_; }
  const ui::Rect &croprect() const { return crop_; }  // picture pixels, right and bottom excluded
  std::int32_t cropwidth() const { return cropwidth_; }
  std::int32_t cropheight() const { return cropheight_; }

  // ---- Two colours ----
  void setthreshold(int level);  // 1..254
  void setinvert(bool v);
  void setresample(bool v);
  int threshold() const { return threshold_; }
  bool invert() const { return invert_; }
  bool resample() const { return resample_; }
  // Makes the filtered bitmap (and the cropped one when missing). Nothing without a picture.
  void filterimage();
  const draw::Bitmap &croppedbitmap() const { return cropped_; }
  const draw::Bitmap &filteredbitmap() const { return filtered_; }

  // ---- Trace ----
  tracekit::Params params;  // the kit parameters the next preparetrace copies
  // Makes the work bitmap at input scale s (the filtered size times s, each side at most 2000
  // with the aspect kept) and fills job for a preview: target = work height, scale request 0,
  // the engine's parameters. false without a picture.
  bool preparetrace(double s);
  double inputscale() const { return inputscale_; }
  Ttracejob job;

  // ---- Views (each 400 x 400, copied onto target at (0, 0)) ----
  // The picture at the zoom from the offset, the crop's frame, and a crop being dragged
  // (dragging, with drag in view pixels); "No image loaded" without a picture.
  void paintcropview(ui::Canvas &target, bool dragging, ui::Rect drag);
  // The filtered bitmap fitted to the view.
  void paintfilterview(ui::Canvas &target);
  // rec (a preview: starting at (0, 0)) fitted to the view, filled, with its nodes when
  // shownodes; a record marked modified gets the too-many-nodes notice.
  void painttraceview(ui::Canvas &target, const Tnodes &rec, bool shownodes);

 private:
  void dropfiltered() { filtered_ = draw::Bitmap(); }
  void rezoom(double oldzoom);
  draw::Bitmap &viewbitmap();

  std::unique_ptr<draw::Bitmap> source_;
  std::int32_t sourcewidth_ = 0, sourceheight_ = 0;
  draw::Bitmap view_;
  double zoom_ = 1.0;
  std::int32_t offsetx_ = 0, offsety_ = 0;
  bool cropflag_ = false;
  ui::Rect crop_;
  std::int32_t cropwidth_ = 0, cropheight_ = 0;
  draw::Bitmap cropped_, filtered_;
  std::uint8_t threshold_ = 128;
  bool invert_ = false, resample_ = false;
  double inputscale_ = 1.0;
};

// ---- Module state ----

// The font's heights as the dialog was opened with them.
struct Ttracerheights {
  std::int32_t xheight = 0, capsheight = 0, unitsperem = 0;
};

// The dialog's remembered settings; they start at the dialog's designed positions.
struct Ttracersettings {
  std::int32_t sizeindex = 0;
  std::int32_t threshold = 128;
  std::int32_t despeckle = 25;
  std::int32_t curvature = 68;
  std::int32_t resolution = 50;
  std::uint8_t shownodes = 0, autopreview = 0, invert = 0, resample = 0;
};

extern std::unique_ptr<Ttracer> tracerinstance;  // made by newtracer, kept for the run
extern Ttracerheights tracerheights;
extern Ttracersettings tracersettings;
extern double lasttracescale;  // font units per picture pixel of the last scaled trace
extern Tnodes traceresult;     // the last preview or trace; no contours: none

// Makes the engine when there is none.
Ttracer &newtracer();

// Start-up state (tests): no engine, settings at their designed positions.
void resettracerstate();
