/*
 * Keeps named sections of key/value text in a fixed-size store, reads and writes it as a CR LF
 * text file, and maps the program's preferences onto globals through the "PREFERENCES" section of
 * the global store prefs. Reads go through readsettingsstring, which appends any absent key with
 * its default. A fresh store therefore gains every key that readpreferences asks for, in the order
 * it asks. loadprefs must run before readpreferences. writepreferences only updates the store, so
 * saveprefs must follow it to reach the file.
 */
#include "shell/settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

#include "model/bytes.h"
#include "model/runfolder.h"
#include "model/tables.h"
#include "platform/ui/application.h"
#include "shell/dialogs/exchange.h"
#include "shell/folders.h"

inifile prefs;

std::uint8_t showmap = 1;
std::uint8_t showtools = 1;
std::uint16_t mapmode = 2;
std::int32_t newfontformat = formatcff;
std::int32_t touchupmode = 1;
std::uint8_t pasteascontours = 1;
std::string &lastaction = actiondata.lastaction;
std::uint16_t &actiondecomp = actiondata.decomp;
std::uint16_t &actionmode = actiondata.mode;
std::int32_t cmxadjust = 0;
std::int32_t cmyadjust = 0;
std::uint8_t rowresize = 1;
std::uint8_t toolboxhorizontal = 1;

namespace {

const char *const prefsection = "PREFERENCES";
const char *const settingsfilename = "vornconfig.ini";

// The deleter closes the file on every early return; a failed fopen leaves a null pointer, which
// it skips.
struct Fileclose {
  void operator()(std::FILE *f) const {
    if (f) std::fclose(f);
  }
};
using Fileptr = std::unique_ptr<std::FILE, Fileclose>;

// One line without its line end (LF, with an optional CR before it); false at the end.
// A read error sets failed.
bool readline(std::FILE *f, std::string &line, bool &failed) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    line += char(c);
  }
  // A read error still returns what was read so far; the next call returns false, ending the loop.
  if (c == EOF && std::ferror(f)) failed = true;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // An empty line still returns true, because its LF was read, so blank lines do not end the scan;
  // a last line without LF is also returned.
  return any;
}

std::string settingspath(int kind) { return tidypath(configfolder(kind) + "/" + settingsfilename); }

// Any nonzero value becomes 1, whereas equalone gives 1 only for exactly 1 (a stored 2 becomes 0).
std::uint8_t nonzero(std::int32_t v) { return v != 0 ? 1 : 0; }
std::uint8_t equalone(std::int32_t v) { return v == 1 ? 1 : 0; }
std::string flagtext(std::uint8_t v) { return v ? "1" : "0"; }

}  // namespace

// ---- Store operations -------------------------------------------------------------------------

void initsettings(inifile &store, const std::string &filename) {
  store.filename = filename;
  // The file name is a bounded text of at most 255 characters.
  if (store.filename.size() > 255) store.filename.resize(255);
  // Old sections stay in the array but are unreachable; writesettingsstring resets a reused slot's
  // name and key count.
  store.count = 0;
}

int findsettingssection(const inifile &store, const std::string &name) {
  // Slots run from 1 to count, and the first exact match wins.
  for (int i = 1; i <= store.count; ++i)
    if (store.sections[std::size_t(i)].name == name) return i;
  return 0;
}

int findsettingskey(const inifile &store, int section, const std::string &key) {
  // An out-of-range section number yields 0 instead of indexing past count.
  if (section < 1 || section > store.count) return 0;
  const initop &s = store.sections[std::size_t(section)];
  for (int i = 1; i <= s.count; ++i)
    if (s.keys[std::size_t(i)].key == key) return i;
  return 0;
}

bool writesettingsstring(inifile &store, const std::string &section, const std::string &key,
                         const std::string &value) {
  bool existed = true;
  int si = findsettingssection(store, section);
  if (si == 0) {
    existed = false;
    // A damaged file may name more sections than the store holds: the rest are dropped.
    if (store.count >= maxsettingssections) return false;
    si = ++store.count;
    initop &s = store.sections[std::size_t(si)];
    s.name = section;
    s.count = 0;
  }
  initop &s = store.sections[std::size_t(si)];
  int ki = findsettingskey(store, si, key);
  if (ki == 0) {
    existed = false;
    // The section may already have been added above even though this key is dropped.
    if (s.count >= maxsettingskeys) return false;
    ki = ++s.count;
    s.keys[std::size_t(ki)].key = key;
  }
  s.keys[std::size_t(ki)].value = value;
  return existed;
}

std::string readsettingsstring(inifile &store, const std::string &section,
                               const std::string &key, const std::string &def) {
  int si = findsettingssection(store, section);
  int ki = si ? findsettingskey(store, si, key) : 0;
  if (ki) return store.sections[std::size_t(si)].keys[std::size_t(ki)].value;
  // The default is stored, so a later save writes every key that was read; for example, reading an
  // absent "Grid" with default "0" adds "Grid=0".
  writesettingsstring(store, section, key, def);
  return def;
}

std::int32_t readsettingsinteger(inifile &store, const std::string &section,
                                 const std::string &key, std::int32_t def) {
  // Passing the default as text means a missing key is stored as that number.
  std::string text = readsettingsstring(store, section, key, inttext(def));
  if (text.empty()) return def;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '-')) return def;
  // Digits and minus signs that still make no number ("1-2", "-", too many digits) also give
  // the default.
  std::int32_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // For "12", from_chars consumes all of the text and gives 12. For "1-2" it stops after "1", and
  // "99999999999" overflows; both give the default.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return def;
  return v;
}

std::string textfrom(const std::string &text, int start) {
  if (start < 1) start = 1;
  if (std::size_t(start) > text.size()) return std::string();
  std::size_t from = std::size_t(start) - 1;
  std::size_t nul = text.find('\0', from);
  // For "ab\0cd", start 1 gives "ab" and start 4 gives "cd"; loadsettings relies on this to split
  // a line at a NUL it places there.
  return text.substr(from, nul == std::string::npos ? std::string::npos : nul - from);
}

bool loadsettings(inifile &store) {
  struct stat st;
  if (::stat(store.filename.c_str(), &st) != 0) {
    // A missing file empties the store but keeps its name, so a later save creates the file.
    initsettings(store, store.filename);
    return false;
  }
  Fileptr f(std::fopen(store.filename.c_str(), "rb"));
  // An existing file that cannot be opened leaves the store as it was.
  if (!f) return false;
  std::string section, line;
  bool failed = false;
  while (readline(f.get(), line, failed)) {
    const std::size_t len = line.size();
    // A "[" ends the scan of its line. Each "=" before it sets the key that ends at the first
    // "=" (or a NUL before it) to the text after that "=": the last one's value stands, so it
    // alone is written (one write a line, however many "=" a damaged line holds).
    const std::size_t open = line.find('[');
    const std::size_t scanned = open == std::string::npos ? len : open;
    const std::size_t first = line.find('=');
    // Keys before any section header, or in a section with an empty name, are ignored.
    if (first < scanned && !section.empty()) {
      // The search starts at scanned - 1, so an "=" after a "[" never counts. For "a=b=c", first
      // is 1 and last is 3; the key is "a" and the value comes from position 5, which is "c".
      const std::size_t last = line.rfind('=', scanned - 1);
      line[first] = '\0';
      writesettingsstring(store, section, textfrom(line, 1), textfrom(line, int(last) + 2));
    }
    if (open != std::string::npos) {
      std::size_t close = line.find(']', open + 1);
      // A "[" without a later "]" keeps the current section.
      if (close == std::string::npos) continue;
      section.clear();
      // "[A]" has open 0 and len 3, so 1 < 2 and the section is "A". "[]" gives 1 < 1, so the
      // section stays empty and the keys after it are skipped until the next named header.
      if (open + 1 < len - 1) section = line.substr(open + 1, close - open - 1);
    }
  }
  // Entries read before a read error stay in the store.
  return !failed;
}

bool savesettingsfile(const inifile &store) {
  Fileptr f(std::fopen(store.filename.c_str(), "wb"));
  if (!f) return false;
  // The whole text is built first and written with one fwrite; binary mode keeps the CR LF as
  // written.
  std::string out;
  for (int i = 1; i <= store.count; ++i) {
    const initop &s = store.sections[std::size_t(i)];
    out += "[" + s.name + "]\r\n";
    for (int k = 1; k <= s.count; ++k) {
      const inisub &e = s.keys[std::size_t(k)];
      out += e.key + "=" + e.value + "\r\n";
    }
    out += "\r\n";
  }
  bool ok = std::fwrite(out.data(), 1, out.size(), f.get()) == out.size();
  // release hands the file to fclose so the deleter does not close it again; a failing close, such
  // as a failed flush, counts as a failed save.
  if (std::fclose(f.release()) != 0) ok = false;
  return ok;
}

// ---- The program's preferences ----------------------------------------------------------------

bool loadprefs(int kind) {
  // The store is emptied first so that a reload does not merge with entries from an earlier load.
  initsettings(prefs, settingspath(kind));
  return loadsettings(prefs);
}

bool saveprefs(int kind) {
  // The path is rebuilt from kind, so the file saved to may differ from the one loaded.
  prefs.filename = settingspath(kind);
  return savesettingsfile(prefs);
}

std::int32_t readprefinteger(const std::string &key, std::int32_t def) {
  return readsettingsinteger(prefs, prefsection, key, def);
}

std::string readprefstring(const std::string &key) {
  return readsettingsstring(prefs, prefsection, key, "");
}

void writeprefstring(const std::string &key, const std::string &value) {
  writesettingsstring(prefs, prefsection, key, value);
}

Twindowprefs readpreferences() {
  // A screen size of 0 or less becomes 1, keeping the upper bounds of the clamps below at least 1.
  const std::int32_t screenw = std::max(ui::screenwidth(), 1);
  const std::int32_t screenh = std::max(ui::screenheight(), 1);
  Twindowprefs w;
  showrulers = nonzero(readprefinteger("Rulers", 1));
  pasteascontours = nonzero(readprefinteger("Pastemode", 1));
  showmap = nonzero(readprefinteger("Mapping", 1));
  showtools = nonzero(readprefinteger("Tools", 1));
  mapmode = std::uint16_t(readprefinteger("Mappingmode", 2));
  // Any value other than 1 or 2, such as a stored 3 or 0, becomes 1.
  if (mapmode != 1 && mapmode != 2) mapmode = 1;
  touchupmode = readprefinteger("Touchup", 1);
  showgrid = nonzero(readprefinteger("Grid", 0));
  gridspacing = readprefinteger("Gridsize", 100);
  if (gridspacing < 1) gridspacing = 100;  // the grid divides by it
  showlines = nonzero(readprefinteger("Lines", 1));
  // Twice the pick distance and more enter sums; keep it a plausible pixel count.
  sensitivity = std::clamp(readprefinteger("Sense", 5), 1, 100);
  lastaction = readprefstring("Last");
  actiondecomp = std::uint16_t(readprefinteger("Decomp", 1));
  actionmode = std::uint16_t(readprefinteger("Mode", 0));
  // The map window's own drags keep these within 0..100 rows and 0..screen width columns.
  cmxadjust = std::clamp(readprefinteger("cmxadjust", 0), 0, screenw);
  cmyadjust = std::clamp(readprefinteger("cmyadjust", 0), 0, 100);
  rowresize = equalone(readprefinteger("cmadjust", 1));
  newfontformat = readprefinteger("Startup", formatcff);
  smoothcontours = equalone(readprefinteger("Antialias", 0));
  toolboxhorizontal = equalone(readprefinteger("Toolhoriz", 1));
  auto size = [](std::int32_t v, std::int32_t screen) {
    // The value is cast to 16 bits before the screen limit: -1 becomes 65535 and then the screen
    // width, while 70000 becomes 4464 before the limit is applied.
    return std::uint16_t(std::min<std::int32_t>(std::uint16_t(v), screen));
  };
  w.winwidth = size(readprefinteger("Winwidth", 0), screenw);
  w.winheight = size(readprefinteger("Winheight", 0), screenh);
  w.mapwidth = size(readprefinteger("Mapwidth", 0), screenw);
  w.mapheight = size(readprefinteger("Mapheight", 0), screenh);
  return w;
}

void writepreferences(bool mainmaximised, int mainwidth, int mainheight, bool mapshown,
                      int mapwidth, int mapheight) {
  // Keys already in the store keep their place; new ones are appended in this order.
  writeprefstring("Mapping", flagtext(showmap));
  writeprefstring("Tools", flagtext(showtools));
  writeprefstring("Mappingmode", inttext(mapmode));
  writeprefstring("Grid", flagtext(showgrid));
  writeprefstring("Gridsize", inttext(gridspacing));
  writeprefstring("Lines", flagtext(showlines));
  writeprefstring("Rulers", flagtext(showrulers));
  writeprefstring("Sense", inttext(sensitivity));
  writeprefstring("Startup", inttext(newfontformat));
  writeprefstring("Touchup", inttext(touchupmode));
  writeprefstring("Pastemode", flagtext(pasteascontours));
  writeprefstring("Last", lastaction);
  writeprefstring("Decomp", inttext(actiondecomp));
  writeprefstring("Mode", inttext(actionmode));
  writeprefstring("cmxadjust", inttext(cmxadjust));
  writeprefstring("cmyadjust", inttext(cmyadjust));
  writeprefstring("cmadjust", flagtext(rowresize));
  writeprefstring("Antialias", flagtext(smoothcontours));
  writeprefstring("Toolhoriz", flagtext(toolboxhorizontal));
  writeprefstring("Winwidth", inttext(mainmaximised ? 0 : mainwidth));
  writeprefstring("Winheight", inttext(mainmaximised ? 0 : mainheight));
  if (mapshown) {
    writeprefstring("Mapwidth", inttext(mapwidth));
    writeprefstring("Mapheight", inttext(mapheight));
  }
}

void resetsettingsstate() {
  // The empty name means that nothing is loaded from or saved to a file until loadprefs or
  // saveprefs sets a path.
  initsettings(prefs, "");
  showmap = 1;
  showtools = 1;
  mapmode = 2;
  newfontformat = formatcff;
  touchupmode = 1;
  pasteascontours = 1;
  lastaction.clear();
  actiondecomp = 1;
  actionmode = 0;
  cmxadjust = 0;
  cmyadjust = 0;
  rowresize = 1;
  toolboxhorizontal = 1;
  resetviewsettings();
}
