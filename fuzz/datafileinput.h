// One input of the data files' fuzz target, shared with the test that replays the seed corpus:
// the text files the program reads from its install and configuration folders. Byte 0 chooses
// the file the rest of the input replaces (its number modulo the count below) in a small data
// tree of well-formed files; then everything is read as at start-up and as the windows read it:
// the block and code-page lists, every block and page table (with trail-byte tables), the sample
// fonts, the glyph list, the kerning presets (for a font mapping A-Z and a-z) and the settings
// file with the preferences taken from it.
//
// Besides running without a fault, every reader must keep its tables within their limits and
// shape, checked here: at most 150 blocks and 50 code pages, a block's count its code range, at
// most 260 page entries each at its code, at most 99 sample fonts, table lines of at most 255
// columns, kerning pairs sorted without repeats, settings within 50 sections of 100 keys, and
// preferences within the ranges the windows rely on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/codemaps.h"
#include "model/encoding.h"
#include "model/kerning.h"
#include "model/tables.h"
#include "shell/settings.h"

namespace datafilefuzz {

struct Tfile {
  const char *path;  // under the tree
  const char *base;  // its well-formed contents
};

// The files an input may replace, in the order byte 0 counts them.
inline const Tfile files[] = {
    {"enc/UENC.dat", "0000010000007FBasic Latin.\r\n001002008000FFLatin-1 Supplement.\r\n"},
    {"enc/PAGE.dat",
     "000P01Latin 1 (1252).\r\n001P02Latin 2 (1250).\r\n031P03Symbol.\r\n029P04Macintosh.\r\n"
     "017P05Japanese (932).\r\n"},
    {"enc/001.spt", "01\r\n0000041A.\r\n0000061a.\r\n1000080.\r\n"},
    {"enc/P01.spt", "01\r\n0000650041A.\r\n0001280000.\r\n0002550000.\r\n"},
    {"enc/P04.spt", "01\r\n0001280000C4Adieresis.\r\n0001290000C5Aring.\r\n"},
    {"enc/tbp/P0581.spt", "01\r\n0000644E9C.\r\n0000654E9D.\r\n"},
    {"enc/ufonts.dat", "01090DejaVu Sans.FreeSans.\r\n02090Noto Sans CJK SC.FreeSerif.\r\n"},
    {"enc/glyphlist.dat", "0041A.\r\n00C6AE.\r\n01FCAEacute.\r\n"},
    {"kerning/standard.dat", "0041:0056. AV\r\n0054:006F. To\r\nV   :a   . Va\r\n"},
    {"vornconfig.ini", "[PREFERENCES]\r\nGridsize=100\r\nSense=5\r\nMappingmode=2\r\n\r\n"},
};
constexpr std::size_t filecount = sizeof files / sizeof files[0];

inline void writefile(const std::string &path, const char *data, std::size_t size) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(data, std::streamsize(size));
}

inline void writebase(const std::string &folder, std::size_t i) {
  const std::string text = files[i].base;
  writefile(folder + "/" + files[i].path, text.data(), text.size());
}

// The tree of well-formed files, and the font the kerning presets are read for.
inline void setup(const std::string &folder) {
  for (std::size_t i = 0; i < filecount; ++i) writebase(folder, i);
  numglyphs = 60;
  for (std::uint16_t k = 0; k < 26; ++k) {
    assigncode(std::uint16_t(1 + k), 'A' + k);
    assigncode(std::uint16_t(27 + k), 'a' + k);
  }
}

inline const char *checktables() {
  if (scripts.nblocks > maxblocks || scripts.npages > maxcodepages)
    return "lists past their limits";
  for (std::uint32_t b = 1; b <= scripts.nblocks; ++b) {
    const Tscript &s = scripts.blocks[b];
    if (s.count != 0 && (s.first > s.last || s.count != s.last - s.first + 1u))
      return "block range and count disagree";
  }
  if (ufonts.count < 0 || ufonts.count > std::int32_t(maxsamplefonts))
    return "sample fonts past their limit";
  return nullptr;
}

inline const char *checkblocktable() {
  if (blocktable.count > maxpagenames) return "page table past its limit";
  for (std::uint32_t c = 0; c < pagecodes; ++c)
    if (blocktable.codeentry[c] > blocktable.count) return "code at no entry";
  for (std::uint32_t i = 1; i <= maxblocknames; ++i)
    if (blocktable.names[i].size() > 255) return "table line past 255 columns";
  return nullptr;
}

inline const char *checkkerning() {
  if (nkernpairs > maxkernpairs) return "kerning pairs past their limit";
  for (std::uint32_t i = 2; i <= nkernpairs; ++i) {
    const std::uint32_t a =
        (std::uint32_t(kernPairs[i - 1].left.get()) << 16) | kernPairs[i - 1].right.get();
    const std::uint32_t b =
        (std::uint32_t(kernPairs[i].left.get()) << 16) | kernPairs[i].right.get();
    if (a >= b) return "kerning pairs unsorted";
  }
  return nullptr;
}

inline const char *checksettings(const inifile &store) {
  if (store.count < 0 || store.count > maxsettingssections)
    return "settings sections past their limit";
  for (int s = 1; s <= store.count; ++s) {
    const int n = store.sections[std::size_t(s)].count;
    if (n < 0 || n > maxsettingskeys) return "settings keys past their limit";
  }
  return nullptr;
}

// Runs one input in the tree at folder; returns the promise broken, or nullptr.
inline const char *run(const std::string &folder, const std::uint8_t *data, std::size_t size) {
  if (size < 1) return nullptr;
  const std::size_t chosen = data[0] % filecount;
  writefile(folder + "/" + files[chosen].path, reinterpret_cast<const char *>(data + 1), size - 1);
  const char *broken = nullptr;

  resetencodingstate();
  setencodingdatafolder(folder);
  initencodingtables();
  loadblockfonts();
  broken = checktables();
  for (std::uint16_t b = 1; !broken && b <= scripts.nblocks; ++b) {
    loadblocknames(b);
    broken = checkblocktable();
  }
  for (std::uint16_t p = 1; !broken && p <= scripts.npages; ++p) {
    for (std::uint16_t sub : {0, 0x81, 0xFF}) {
      loadblocktable(p, sub);
      if ((broken = checkblocktable())) break;
    }
  }
  if (!broken) {
    codefromglyphlist("A");
    codefromglyphlist("AEacute");
    broken = checktables();
  }

  if (!broken) {
    clearkernpairs();
    if (loadkerningpreset(0, folder, "standard.dat") > 2)
      broken = "unknown kerning preset result";
    else
      broken = checkkerning();
  }

  if (!broken) {
    static inifile store;
    initsettings(store, folder + "/vornconfig.ini");
    loadsettings(store);
    broken = checksettings(store);
    if (!broken) {
      prefs = store;
      readpreferences();
      if (gridspacing < 1 || (mapmode != 1 && mapmode != 2) || sensitivity < 1 || sensitivity > 100)
        broken = "preferences out of range";
      else
        broken = checksettings(prefs);
    }
  }
  writebase(folder, chosen);
  return broken;
}

}  // namespace datafilefuzz
