// The exchange records through which a command and its dialog pass values: the caller fills
// what the dialog reads, runs the dialog through its launcher and reads the record afterwards.
// Each dialog sets its cancel value first (or the caller does), so a dialog closed by its
// title bar leaves that value and the caller changes nothing.
#pragma once

#include <cstdint>
#include <string>

// ttraninfo and transformparams (Stretch, Skew, Rotate, Stroke) come with editor/transforms.h:
// the transform tools fill them before their dialog runs. tinfo, tpmove and their records
// (Point / Node properties, Move points) and alignzonestate come with editor/viewcommands.h:
// the glyph view's commands fill them.
#include "editor/transforms.h"
#include "editor/viewcommands.h"

// Glyph metrics.
struct tgmetrics {
  std::int16_t xmin, xmax;      // of the outline
  std::int16_t origin, advance; // x of the origin and advance lines
  std::int16_t lsb;             // xmin - origin
  std::int16_t rsb;             // advance - xmax
  std::uint16_t width;          // advance - origin
  std::uint16_t result;         // the caller sets 0; Cancel sets 2
};

// Run Action, Edit Actions and Action shortcuts. The last action, the mode and Decomp are the
// settings "Last", "Mode" and "Decomp" themselves (shell/settings.h refers to these fields).
struct tactiondata {
  std::string lastaction;               // the last action run
  std::uint16_t mode = 0;               // 0 current glyph, 1 all glyphs, 2 range
  std::uint16_t rangefrom = 0, rangeto = 0;  // glyph IDs
  std::uint16_t rangelimit = 0;         // highest glyph ID a range may name; Cancel sets 0
  std::uint16_t decomp = 1;             // kept in the settings under "Decomp"; Run sets 0
  std::uint16_t openingmode = 0;        // mode at opening
  std::string currentaction;            // current action of Edit Actions
  std::string keyactions[10];           // action names of keys 1 to 7 at [0..6]; empty = none
  std::int16_t run = 0;                 // Run sets 1
};

extern tgmetrics gmetricsorig, gmetricswork;
extern std::uint16_t dlggridsize;  // 0 = no change
// Map: in, the first glyph number (low 16 bits) and the last (high 16 bits); out, the chosen
// code point, 0 = cancelled.
extern std::int32_t dlgmapcode;
extern std::int32_t findkind;   // 1..4, remembered between uses
// Find glyph: -2 cancelled, -1 invalid, 0 a PostScript-name search, else the number;
// Delete glyphs: -1 cancelled, else the first glyph number to delete.
extern std::int32_t dlgvalue;
extern std::string findname;
extern std::int32_t findnumber;
extern std::int32_t rangefrom, rangeto;
extern std::uint8_t saveentire, saveconfirmed, savewholefont;
extern std::string psname, psdefaultname;  // empty psname = use the default name
extern std::uint8_t pseditable;
extern std::uint16_t kernleft, kernright, kernaction;
extern std::int32_t cgwset;  // -1 = cancelled
extern std::string cgwtext;
extern tactiondata actiondata;
extern std::string infotext;
extern std::int32_t renamemode;  // -1 = cancelled
extern std::u16string fontnamefamily, fontnamesubfamily, fontnamefull;
extern std::uint16_t namelanguage;
// The New font dialog's default names: what an emptied English (US) family, subfamily or full
// name becomes in the Font names dialog (empty until that dialog sets them; a single blank
// each once a font was closed).
extern std::string defaultfamily, defaultstyle, defaultfullname;
// New font: the copyright the new font gets, and its outline choice (newfontps: PostScript
// curves, 1000 units per em; newfonttt: TrueType curves, 2048 units per em). The caller sets
// the choice before the dialog; only OK changes it.
extern std::u16string fontnamecopyright;
enum : std::uint8_t { newfonttt = 0, newfontps = 1 };
extern std::uint8_t newfontchoice;
extern std::uint8_t automaticmetrics[2];  // automatic metrics; automatic classification
extern std::string featureerrortext;
extern std::uint16_t featureerrorresult;  // 0 Ignore, 1 Cancel

// Two glyph numbers packed into one exchange value (first in the low 16 bits), and back. The
// packing is unsigned: a last glyph number of 32,768 or more must not make the value negative
// in arithmetic.
std::int32_t packglyphrange(std::uint16_t first, std::uint16_t last);
std::uint16_t rangefirst(std::int32_t packed);
std::uint16_t rangelast(std::int32_t packed);

// Every record back to its start-up value (tests).
void resetdialogstate();
