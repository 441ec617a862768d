// One input of the composite script fuzz target, shared with the test that replays the seed
// corpus: the bytes are a composite wizard script ("t.cwz" in a composites folder of its own),
// run on a new font of 1,000 units per em holding the letters A (U+0041) and o (U+006F), the
// marks U+0300, U+0301 and U+0323, an empty space (U+0020) and a composite À (U+00C0: A and the
// grave). Message boxes are answered OK.
//
// Besides running without a fault, a run must read the script, count every request once as
// made, present or missing, append exactly the glyphs it made, leave a message, and store every
// new glyph so that it loads again, well formed and within the 20 components the store keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "editor/currentglyph.h"
#include "fontfiles/fontglyphs.h"
#include "fontfiles/fontio.h"
#include "model/codec.h"
#include "model/codemaps.h"
#include "model/glyphstore.h"
#include "model/messagebox.h"
#include "model/outline.h"
#include "model/tables.h"
#include "platform/ui/headless.h"
#include "scripts/actions.h"
#include "scripts/composites_wizard.h"

namespace compositefuzz {

// Half a megabyte each: never on the stack.
inline Tnodes rec;
inline Tempglyph stored;

// False when the glyph store cannot be made in folder.
inline bool setup(const std::string &folder) {
  std::filesystem::create_directories(folder + "/composites");
  ui::headless::setmessagehandler([](const ui::headless::Shownmessage &) { return idOK; });
  return initglyphstore(folder);
}

// Appends a glyph mapped to code: a box (l, b)-(r, t), no contour when l == r, or the given
// components.
inline std::uint16_t append(std::uint16_t code, int l, int b, int r, int t,
                            std::initializer_list<std::uint16_t> components = {}) {
  const std::uint16_t id = numglyphs;
  appendemptyglyph();
  ++numglyphs;
  clearnodes(rec);
  if (l != r) {
    const TPoint box[] = {{l, b}, {l, t}, {r, t}, {r, b}, {l, b}};
    rec.ncontours = 1;
    rec.cstart[1] = 1;
    rec.ccount[1] = 5;
    for (int i = 0; i < 5; ++i) {
      rec.pt[i + 1] = box[i];
      rec.pflag[i + 1] = pfnode;
    }
    rec.npoints = 5;
  }
  for (std::uint16_t g : components) {
    TNcomp &c = rec.comp[++rec.ncomponents];
    c.flags = compwords | compxy;
    c.glyph = g;
    c.dx = 0;
    c.dy = std::int16_t(rec.ncomponents == 1 ? 0 : 150);
    c.xscale = c.yscale = 0x4000;
  }
  rec.advancex = 600;
  rec.modified = true;
  commitoutline(rec, id + 1);
  assigncode(id, code);
  return id;
}

// The promise broken, or nullptr.
inline const char *run(const std::string &folder, const std::uint8_t *data, std::size_t size) {
  {
    std::ofstream f(folder + "/composites/t.cwz", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(data), std::streamsize(size));
  }
  newfont(1000);
  fontInfo.sxHeight = 500;
  const std::uint16_t a = append(0x0041, 13, 0, 528, 700);
  append(0x006F, 40, -10, 461, 510);
  const std::uint16_t grave = append(0x0300, -301, 520, -120, 671);
  append(0x0301, -280, 520, -99, 671);
  append(0x0323, -230, -180, -170, -120);
  append(0x0020, 0, 0, 0, 0);
  append(0x00C0, 0, 0, 0, 0, {a, grave});
  setfontopen(true);
  curglyph = 1;
  selectglyph(curglyph);
  initactionvars(50);
  const std::uint16_t before = numglyphs;
  Tcompositecounters counters{};
  if (!runcompositescript(folder, "t", counters)) return "the script was not read";
  if (actionmessage.empty()) return "no message";
  if (counters.made + counters.present + counters.missing != counters.total)
    return "requests miscounted";
  if (numglyphs != before + counters.made) return "glyphs appended other than those made";
  if (curglyph < 1 || curglyph > numglyphs) return "no current glyph";
  for (std::uint32_t g = before; g < numglyphs; ++g) {
    if (!loadglyph(rec, stored, g, false)) return "a new glyph does not load";
    if (rec.ncomponents > maxcomponents) return "more components than the store keeps";
    if (rec.ncontours > maxcontours || rec.npoints > maxpoints) return "past the outline limits";
  }
  return nullptr;
}

}  // namespace compositefuzz
