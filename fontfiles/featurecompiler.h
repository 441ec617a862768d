// The OpenType feature-file compiler: the font's .feax files, read from the "opentype" folder of
// the shared data folder, into the feature store (fontfiles/featurestore.h).
//
// A file declares one feature: its first "feature" line naming a tag names it (a short tag padded
// with blanks, as are script and language tags), and every block of rules it holds becomes a
// lookup of that feature under each of its "languagesystem" lines; rules in a file that names no
// tag are reported. A block
// starts at its first rule after a "feature" or "gdef" line or after "}", and all its rules must
// be of the kind of the first one; "}" ends it. The statements (keywords in any case):
//
//   languagesystem script language      lookupflag righttoleft | ignorebaseglyphs |
//   feature tag ...                                ignoreligatures | ignoremarks
//   gdef                                include (kern)   (or (features.kerning))
//   baseglyphs|ligatures|marks|components glyph ... | default
//   ignore baseglyphs|ligatures|marks|components   (accepted, no effect)
//   sub A by B          sub A by B1 B2 ...   sub A from X1 X2 ...   sub A1 A2 ... by L
//   pos A value         pos A B value        pos A [<] xpl ypl xadv yadv [>]
//
// Glyphs are named by their glyph-list name, "uniXXXX", "glyph<ID>" or the glyph's own name; a
// word such as [a-z] or [a.sc-z.sc] is a letter range that runs the line once per letter. A ";"
// standing alone at the end of a line only ends it. Errors do not stop a file: each is reported
// in the file's error text and the line is not stored; a rule stored whose entries all name a
// glyph the font lacks is reported too, as the save would drop all of them. Nothing here shows a
// message.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fontfiles/featurestore.h"
#include "fontfiles/words.h"

// Command codes of `featurecommand`.
enum : int {
  cmdnone = 0,  // comments, block ends, declarations, class lines: nothing to store
  cmdsubsingle = 101,
  cmdsubmultiple = 102,
  cmdsubalternate = 103,
  cmdsubligature = 104,
  cmdpossingle = 201,
  cmdpospair = 202,
  cmdkerning = 302,
  cmdrighttoleft = 401,
  cmdignorebaseglyphs = 402,
  cmdignoreligatures = 403,
  cmdignoremarks = 404,
  cmdinvalid = 999,
};

// XPlacement, YPlacement, XAdvance, YAdvance.
using Tvaluerecord = std::array<std::int16_t, 4>;

// The command code of a split line; the value record of a "pos" line goes into value.
int featurecommand(const Ttokens &tokens, Tvaluerecord &value);
// The glyph reference item of a word ("g"/"u" + 4 upper-case hex digits); glyphcount bounds the
// search of the glyphs' own names.
std::string glyphref(std::string_view word, std::uint32_t glyphcount);
// The four "v" items of a value record.
std::string valuetext(const Tvaluerecord &value);
// A "pos" number: the trimmed word without one leading "<" and one trailing ">", as a decimal
// integer taken as 16 bits; 0 when it is not one.
std::int16_t featurevalue(std::string_view word);

// Compiles one file (folder + "/opentype/" + name + ".feax") into the store and returns its
// error text, empty when all went well ("Could not open" when it cannot be read).
std::string compilefeaturefile(const std::string &folder, std::string_view name, std::uint32_t glyphcount);
// Empties the store, compiles every listed file in order, collects the error texts in
// `featureerrors` (each under its name) and sets the counters; returns the number of files with
// errors. layoutglyphcount := glyphcount.
std::int32_t compilefeatures(std::uint16_t glyphcount, const std::string &folder);

// What the features dialog lists for a file: its first "#" comment line as the description and
// the tag the compiler files its rules under (blanks fill a short tag; all zero bytes when no
// "feature" line names one). A file that cannot be read gives "*** " + name + ".feax not found
// ***" and tag 0.
void featuredescription(const std::string &folder, std::string_view name, Ttag &tag, std::string &description);

// The feature file's text with every line (ended by LF, CR LF or CR) followed by CR LF; false
// when it cannot be read (a name that is not a plain file name included).
bool featurefiletext(const std::string &folder, std::string_view name, std::string &text);

// Installs the compile side of the save's layout hooks (fontfiles/sfntwriter.h); compile is the
// compile step with the caller's shared data folder bound.
void installfeaturecompiler(std::int32_t (*compile)(std::uint16_t glyphcount));
