// One input of the feature compiler's fuzz target, shared with the test that replays the seed
// corpus: the bytes are a feature file, compiled and resolved for a font of 20 glyphs (codes A,
// V, a, b, c, f, i mapped; glyph 10 named "a.sc"; three kerning pairs), written as GDEF, GSUB
// and GPOS, its description read as the features dialog reads it.
//
// Besides running without a fault, the store must keep its limits and shape, checked here:
// 255 blocks per table and 255 entries per block, raw entries of whole 5-character items and
// resolved ones of 4 digits per item with a known state, script-list levels of at most 2,000
// elements with levels 1-3 sorted and every parent present, at most 65,535 class entries. Each
// table written reports the length it wrote (or 0, refused).
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fontfiles/featurecompiler.h"
#include "fontfiles/featurestore.h"
#include "fontfiles/layoutwriter.h"
#include "model/binio.h"
#include "model/codemaps.h"
#include "model/glyphnames.h"
#include "model/kerning.h"

namespace featurefuzz {

constexpr std::uint16_t glyphs = 20;

// The font the inputs are compiled for; folder is where "opentype/f.feax" is written.
inline void setup() {
  const std::pair<std::uint16_t, std::uint32_t> codes[] = {{1, 'A'}, {2, 'V'}, {3, 'a'}, {4, 'b'},
                                                           {5, 'c'}, {6, 'f'}, {7, 'i'}};
  for (auto [g, c] : codes) assigncode(g, c);
  setglyphusername(10, "a.sc");
  for (Tkernpair p : {Tkernpair{1, 2, -80}, Tkernpair{2, 3, 15}, Tkernpair{0, 3, 5}})
    addkernpair(p);
}

// The three tables one after the other; the promise broken, or nullptr.
inline const char *writetables(const std::string &path) {
  OutputFile f;
  f.create(path);
  std::uint64_t start = f.pos();
  if (writegdef(f, glyphs) != f.pos() - start) return "GDEF length is not what was written";
  for (int t = gsubtable; t <= gpostable; ++t) {
    start = f.pos();
    const std::uint32_t length = writelayout(f, t);
    if (length == 0) continue;  // lists past the 16-bit offsets: refused, the save fails
    if (length != f.pos() - start) return "layout table length is not what was written";
    if (length < 10) return "layout table shorter than its header";
  }
  f.close();
  return nullptr;
}

inline const char *checkstore() {
  for (int t = gsubtable; t <= gpostable; ++t) {
    if (lookups[t].blocks.size() > maxlookupblocks) return "too many blocks";
    for (const t3lookup &b : lookups[t].blocks) {
      if (b.entries.size() > maxblockentries) return "too many entries";
      for (const t3entry &e : b.entries) {
        if (e.raw.empty() || e.raw.size() % 5 != 0) return "raw entry not of whole items";
        if (e.resolved.size() != e.raw.size() / 5 * 4) return "resolved entry of the wrong length";
        if (e.state > entrykerning) return "unknown entry state";
      }
    }
    const ttable &s = scriptlists[t];
    for (std::size_t l = levelscripts; l <= levellinks; ++l) {
      const auto &v = s.level[l];
      if (v.size() > maxlevelelements) return "script-list level past its limit";
      const std::size_t parents = l == levelscripts ? 1 : s.level[l - 1].size();
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i].parent < 1 || v[i].parent > parents) return "script-list parent missing";
        if (l != levellinks && i > 0 && tagless(v[i].tag, v[i - 1].tag)) return "script-list level unsorted";
        if (l == levellinks && (v[i].value < 1 || v[i].value > lookups[t].blocks.size())) return "link to no block";
      }
    }
  }
  if (gdefclasses.entries.size() > maxclassentries) return "too many class entries";
  return nullptr;
}

// Runs one input with its file written under folder; returns the promise broken, or nullptr.
inline const char *run(const std::string &folder, const std::uint8_t *data, std::size_t size) {
  {
    std::ofstream f(folder + "/opentype/f.feax", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(data), std::streamsize(size));
    if (!f) return nullptr;
  }
  clearfeaturefiles();
  otsettings.count = 1;
  otsettings.otname[1][0] = 'f';
  compilefeatures(glyphs, folder);
  renumberlookupglyphs(gsubtable, glyphs);
  renumberlookupglyphs(gpostable, glyphs);
  resolvegdefclasses(glyphs);
  if (const char *broken = checkstore()) return broken;
  if (const char *broken = writetables(folder + "/layout.bin")) return broken;
  Ttag tag;
  std::string description;
  featuredescription(folder, "f", tag, description);
  return nullptr;
}

}  // namespace featurefuzz
