// One input of the action interpreter's fuzz target, shared with the test that replays the seed
// corpus: the bytes are an action script ("t.atn" in an actions folder of its own), run as a
// run the user started on a glyph of two contours (a closed square with two points selected and
// an open path) with one contour in the clipboard. SHOW's message boxes are answered OK.
//
// Besides running without a fault, a run must end with a known result code and a message, and
// leave both records well formed: contours back to back from slot 1, each of at least one point,
// within 1,000 contours and 16,000 points, npoints the last slot, at most 200 components.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/messagebox.h"
#include "model/outline.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "scripts/actions.h"

namespace actionfuzz {

inline void setup(const std::string &folder) {
  std::filesystem::create_directories(folder + "/actions");
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return idOK; });
  fontInfo.unitsperem = 1000;
  fontInfo.sxHeight = 500;
  fontInfo.sCapHeight = 700;
}

// rec becomes the given contours of (x, y, flag) points, back to back from slot 1.
inline void fill(Tnodes &rec, std::initializer_list<std::initializer_list<TPoint>> contours,
                 std::uint8_t selected) {
  clearnodes(rec);
  int slot = 1;
  for (const auto &c : contours) {
    const int k = ++rec.ncontours;
    rec.cstart[k] = std::uint16_t(slot);
    rec.ccount[k] = std::uint16_t(c.size());
    for (const TPoint &p : c) {
      rec.pt[slot] = p;
      rec.pflag[slot] = std::uint8_t(pfnode | (slot <= 2 ? selected : 0));
      ++slot;
    }
  }
  rec.npoints = std::uint16_t(slot - 1);
  rec.advancex = 600;
}

inline const char *checkrecord(const Tnodes &rec) {
  if (rec.ncontours > maxcontours) return "too many contours";
  if (rec.ncomponents > componentslots) return "too many components";
  int next = 1;
  for (int c = 1; c <= rec.ncontours; ++c) {
    if (rec.cstart[c] != next) return "contours not back to back";
    if (rec.ccount[c] < 1) return "a contour without points";
    next += rec.ccount[c];
    if (next - 1 > int(maxpoints)) return "past the point limit";
  }
  if (rec.npoints != next - 1) return "npoints is not the last slot";
  return nullptr;
}

// The promise broken, or nullptr.
inline const char *run(const std::string &folder, const std::uint8_t *data, std::size_t size) {
  {
    std::ofstream f(folder + "/actions/t.atn", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(data), std::streamsize(size));
  }
  actiondatafolder = folder;
  actionselection = size % 2 == 0 ? 1 : 2;
  fill(outline, {{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}, {{300, 0}, {350, 80}, {400, 0}}},
       pfselected | pfctrlselected);
  fill(clipoutline, {{{10, 10}, {20, 10}, {20, 20}, {10, 10}}}, 0);
  const std::int32_t result = runaction(outline, "t", 1);
  if (result != 0 && result != 1 && result != 2 && result != 10 && result != 11 && result != 18)
    return "unknown result code";
  if (actionmessage.empty() || (result == 0) != (actionmessage == "OK"))
    return "message does not match the result";
  if (const char *broken = checkrecord(outline)) return broken;
  if (const char *broken = checkrecord(clipoutline)) return broken;
  if (clipboardused != (clipoutline.ncontours > 0 ? 1 : 0)) return "clipboard use misreported";
  return nullptr;
}

}  // namespace actionfuzz
