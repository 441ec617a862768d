// One input of the picture fuzz target, shared with the test that replays the seed corpus:
// byte 0 is the threshold (taken into 1..254, bit 0 also inverting), the rest a picture file
// ("p.pic" in the folder given), loaded as the tracer and the background template load it, then
// turned into two colours, traced for a preview and traced into a glyph of 1,000 units. Message
// boxes must be answered.
//
// Besides running without a fault, the readers must keep these promises, checked here: a loaded
// picture has pixels and stays within the picture limits, the two-colour pictures have the
// picture's size, the work bitmap stays within 2,000 pixels a side, and a trace leaves a well
// formed record: contours back to back from slot 1, within 999 contours and the point slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/outline.h"
#include "model/tables.h"
#include "platform/draw/picture.h"
#include "scripts/tracer.h"

namespace picturefuzz {

inline const char *checktrace(const Tnodes &rec) {
  if (rec.ncontours >= maxtracecontours || rec.ncomponents != 0)
    return "trace past its contour limit";
  int next = 1;
  for (int c = 1; c <= rec.ncontours; ++c) {
    if (rec.cstart[c] != next || rec.ccount[c] < 1) return "trace contours not back to back";
    next += rec.ccount[c];
    if (next - 1 > int(pointslots)) return "trace past the point slots";
  }
  return nullptr;
}

// Runs one input written under folder; returns the promise broken, or nullptr.
inline const char *run(const std::string &folder, const std::uint8_t *data, std::size_t size) {
  if (size < 1) return nullptr;
  const std::string path = folder + "/p.pic";
  {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return nullptr;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  const int level = 1 + data[0] % 254;

  std::unique_ptr<draw::Bitmap> two = loadtwotoneimage(path, level);
  Ttracer tracer;
  tracer.filename = path;
  if (tracer.settracerimage() != Tloadresult::loaded)
    return two ? "the two loads disagree" : nullptr;
  const int w = tracer.sourcewidth(), h = tracer.sourceheight();
  if (w < 1 || h < 1 || w > draw::maxpictureside || h > draw::maxpictureside ||
      std::int64_t(w) * h > draw::maxpicturepixels)
    return "a picture past the limits loaded";
  if (!two || two->width() != w || two->height() != h)
    return "the two-colour picture differs in size";

  tracer.setthreshold(level);
  tracer.setinvert(data[0] & 1);
  tracer.setresample(data[0] & 2);
  tracer.filterimage();
  if (tracer.filteredbitmap().empty()) return "no two-colour picture";
  if (!tracer.preparetrace(1.0)) return "no trace for a loaded picture";
  if (tracer.job.workwidth < 1 || tracer.job.workheight < 1 || tracer.job.workwidth > maxworkside ||
      tracer.job.workheight > maxworkside)
    return "work bitmap past its limits";
  static Tnodes rec;
  if (runtrace(tracer.job, rec) == Ttraceoutcome::traced) {
    if (const char *broken = checktrace(rec)) return broken;
  }
  tracer.job.target = 1000;
  tracer.job.finaltrace = true;
  if (runtrace(tracer.job, rec) == Ttraceoutcome::traced) {
    if (const char *broken = checktrace(rec)) return broken;
  }
  return nullptr;
}

}  // namespace picturefuzz
