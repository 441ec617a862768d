// Font-level operations the shell calls: open a .ttf, .otf or one font of a .ttc into the font
// model, start a blank font, cut the font to fewer glyphs, prepare the derived metrics and save
// the font as .ttf or .otf. (Appending an empty glyph: fontfiles/fontglyphs.h.)
//
// Opening works on a copy of the user's file in the run's private folder; the copy stays the
// source of every table a later save copies. None of these show a message: failures leave
// `stage` (fontfiles/sfntreader.h) set to where the work stopped.
#pragma once

#include <cstdint>
#include <string>

// Running number of the temporary copies of opened files (unique within the run; the run's
// text makes them unique across runs).
extern std::uint16_t tempcounter;
// The target path of the save in progress or last made.
extern std::string savepath;
// The common advance of a fixed-pitch font as it was opened or last saved; -1 when there is
// none. A save gives the current common advance (monoadvance) to the glyphs that have this one
// and leaves every other advance (zero-width marks, double-width glyphs) as it is.
extern std::int32_t fixedpitchadvance;

// The OS/2, post, maxp, head, hhea and gasp records and the hint store cleared, as every open
// starts.
void clearfontrecords();

// Copies the user's file at path into the run folder as "tmp" + the next running number + the
// run's text + extension and makes the copy the source of later saves (sourcefile). False when
// the copy cannot be made.
bool copysourcefile(const std::string &path, const char *extension);

// Opens font number fontnumber (0 = a single-font file, n > 0 = font n of a collection) of the
// file at path. False with `stage`: 9999 when the copy could not be made, the reader's stage
// when it failed, the reader's stage + 1000 when it raised an error.
bool openfont(const std::string &path, std::uint16_t fontnumber);

// A blank font of four glyphs (.notdef, null, CR, space) for the em size (1000 or 2048). The
// caller sets fontformat.
void newfont(std::uint16_t unitsperem);

// Cuts the font to its first n glyphs (n not above the glyph count).
void setglyphcount(std::uint16_t n);

// v for a 2048-unit em, else v scaled to unitsPerEm (nearest, halves to even).
std::int16_t scalefrom2048(std::int16_t v);

// The angle (16.16 fixed) in tenths of a degree.
std::int16_t italictenths(std::int32_t angle);

// The metrics derived before a save: fixed-pitch advances and long-metric count, the automatic
// vertical metrics and classification when asked for, PANOSE family and the style bits.
void preparemetrics(bool automaticvertical, bool automaticclassification);

// fontInfo from the head, hhea, OS/2, post and maxp records as read, and back.
void unpackfontinfo();
void packfontinfo();

// What a save did.
enum class Tsaveresult : int {
  written = 0,   // the file is complete and in place
  failed = 1,    // nothing changed at the target; `stage` tells where the save stopped
  declined = 2,  // the user chose not to save after feature-file errors; nothing was written
};

// Saves the font to path: .otf with CFF outlines when saveascff is set, else .ttf.
Tsaveresult savefont(const std::string &path, bool automaticvertical, bool automaticclassification);

// The cause of the last failed open in words: what the reader named (failcause), else where
// the file is damaged.
std::string openfailuretext();
// The cause of the last failed save in words: what the writer named (failcause: a file's name
// and the system's reason, a glyph that cannot be written), else what was being written.
std::string savefailuretext();

// What the last save that wrote its file left out of the font opened, in words (leftout); empty
// when it kept everything it was to keep.
std::string savenoticetext();

// Start-up state of this module and of the sfnt writer (tests).
void resetfontiostate();
