// The settings store and the settings file "vornconfig.ini" in the configuration folder, and
// the preferences the program keeps in it (section "PREFERENCES").
//
// File format: for each section "[" name "]", then one line key "=" value per key, then an
// empty line; every line ends with CR LF. Reading accepts LF or CR LF.
#pragma once

#include <cstdint>
#include <string>

#include "editor/viewsettings.h"
#include "model/array1.h"

constexpr int maxsettingssections = 50;
constexpr int maxsettingskeys = 100;

struct inisub {
  std::string key, value;
};

struct initop {
  std::string name;  // compared exactly: case matters, blanks count
  Arr1<inisub, maxsettingskeys> keys;
  std::int32_t count = 0;  // 0..100
};

struct inifile {
  std::string filename;
  Arr1<initop, maxsettingssections> sections;
  std::int32_t count = 0;  // 0..50
};

// ---- Store operations -------------------------------------------------------------------------

void initsettings(inifile &store, const std::string &filename);
// 1-based index of the first section (key) of that exact name, 0 when none.
int findsettingssection(const inifile &store, const std::string &name);
int findsettingskey(const inifile &store, int section, const std::string &key);
// Adds the section and the key at the end when absent, then sets the value; true when both
// existed already. A 51st section or a 101st key of a section is not added (false).
bool writesettingsstring(inifile &store, const std::string &section, const std::string &key,
                         const std::string &value);
// The stored value; otherwise the default, which is also written into the store.
std::string readsettingsstring(inifile &store, const std::string &section,
                               const std::string &key, const std::string &def);
// The value as an integer when it is not empty, holds only "0".."9" and "-" and is a valid
// signed 32-bit number; otherwise the default.
std::int32_t readsettingsinteger(inifile &store, const std::string &section,
                                 const std::string &key, std::int32_t def);
// The characters from position start (1-based) up to the first NUL or the end.
std::string textfrom(const std::string &text, int start);
// Reads the file named in the store into it; true when the file existed and was read.
bool loadsettings(inifile &store);
// Writes the whole store to the file named in it; true on success.
bool savesettingsfile(const inifile &store);

// ---- The program's preferences ----------------------------------------------------------------

extern inifile prefs;

bool loadprefs(int kind);
bool saveprefs(int kind);
std::int32_t readprefinteger(const std::string &key, std::int32_t def);
std::string readprefstring(const std::string &key);
void writeprefstring(const std::string &key, const std::string &value);

// The variables the preferences set (key in brackets). The palette, the map window and the
// dialogs read them for the whole run; those of the glyph view and its tools are editor state
// (editor/viewsettings.h).
extern std::uint8_t showmap;             // [Mapping] the character map window is shown
extern std::uint8_t showtools;           // [Tools] the tool palette is shown
extern std::uint16_t mapmode;            // [Mappingmode] 1 Unicode blocks, 2 code pages, 3 lists
extern std::int32_t newfontformat;       // [Startup] formatcff (1) or formattruetype (0)
extern std::int32_t touchupmode;         // [Touchup] 1 smooth, 2 straighten, 3 connect
extern std::uint8_t pasteascontours;     // [Pastemode]
// [Last], [Decomp] and [Mode] are fields of the action dialogs' record (actiondata), so the two
// never differ.
extern std::string &lastaction;          // [Last] action last chosen in the Run Action dialog
extern std::uint16_t &actiondecomp;      // [Decomp]
extern std::uint16_t &actionmode;        // [Mode] 0 current glyph, 1 all glyphs, 2 range
extern std::int32_t cmxadjust;           // [cmxadjust] map window picture column, pixels
extern std::int32_t cmyadjust;           // [cmyadjust] map window row height, pixels
extern std::uint8_t rowresize;           // [cmadjust] map rows and column can be resized
extern std::uint8_t toolboxhorizontal;   // [Toolhoriz]

// Window sizes kept in the settings; used only when large enough (see FormCreate).
struct Twindowprefs {
  std::uint16_t winwidth = 0, winheight = 0, mapwidth = 0, mapheight = 0;
};

// Reads every preference from the store in the start-up order, with its default, into the
// variables above; the window sizes are returned. Values that later divide or size things are
// kept within what the program can use (a damaged file must not crash it or size a window
// beyond the screen).
Twindowprefs readpreferences();
// Writes every preference into the store in the order of the key table. mainwidth/mainheight
// are written as 0 while the main window is maximised; the map window's size only while it is
// shown (otherwise the stored values stay).
void writepreferences(bool mainmaximised, int mainwidth, int mainheight, bool mapshown,
                      int mapwidth, int mapheight);

// Start-up state: empty store, every variable at its default.
void resetsettingsstate();
