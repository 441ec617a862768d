// The composite glyph wizard: many composites in one run, from one of two built-in sets or from
// a composite wizard script.
//
// Set 1 ("All Latin glyphs") takes the accented glyph names of the Unicode blocks 2 to 4 (the
// Latin-1 Supplement and Latin Extended-A and -B), set 2 ("ANSI glyphs") those of code page
// table 1; a name such as "eacute" is a base letter and an accent (model/encoding.h), built with
// the mark above or below and never decomposed. Before either set, each accent's combining mark
// and spacing accent lend their glyph to the other when only one of them has a glyph. Sets 3 and
// up run the script "<name>.cwz" of the "composites" folder of the shared data folder.
//
// Script lines (words from the word splitter, keywords compared without regard to case;
// character codes are four hexadecimal digits):
//   # ...              a comment (as is an empty line, or any line of another form)
//   SET name value     an action variable (scripts/actions.h); the value may be an expression
//   DECOMPOSE ON|OFF   later glyphs are decomposed into contours, or kept as components (the
//                      default at the start of every run)
//   T = B              T, when it has no glyph, is mapped to B's glyph
//   T = B M [XX]       builds T from base B and mark M at position code [XX]; without [XX] at
//                      [OC]; words after the fifth are not read
// A SET line with other than three words or a value that cannot be read, a SET of an unknown
// variable, a composite line with an unknown position text and one whose glyph would leave the
// coordinate range stop the script; the glyphs of
// the lines before stay in the font, and the message (naming the line) is shown.
//
// The script file is read whole through the checked reader and split into lines (LF, CR LF or
// CR); any bytes are survived. A name that would leave the composites folder is a file that
// cannot be read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scripts/composites_build.h"

// Shown by the wizard's report: "<made> out of <total> glyphs made.", "<present> already
// present." and "<missing> unable to be created due" (the report adds the rest).
extern std::string compositereport[3];

// The built-in sets (the numbers the wizard dialog gives them).
constexpr std::int32_t setalllatin = 1;
constexpr std::int32_t setansi = 2;
constexpr std::int32_t firstscriptset = 3;

// Runs the wizard for set; scriptname names the script of sets 3 and up; datafolder is the
// shared data folder holding "composites". A script that cannot be read is reported ("Could not
// read .cwz file.") and leaves the report texts as the run began them.
void createcomposites(std::int32_t set, std::string_view scriptname, const std::string &datafolder);

// Runs one script, counting into counters. False when the file cannot be read (nothing else
// happens then); true otherwise, also after a line that stopped it (its message shown).
bool runcompositescript(const std::string &datafolder, std::string_view name,
                        Tcompositecounters &counters);

// The file of a script: datafolder + "/composites/" + name + ".cwz". False for a name that would
// leave the folder or a path past 255 characters.
bool compositefilepath(const std::string &datafolder, std::string_view name, std::string &path);

// Each accent's combining mark and spacing accent: the one without a glyph is mapped to the
// other's glyph. Accents without a spacing form are left alone.
void pairaccents();

// Start-up state (tests).
void resetcompositewizardstate();
