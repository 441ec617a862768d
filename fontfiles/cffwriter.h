// The CFF writer: the "CFF " table of a font saved with cubic outlines (.otf), for one plain
// (not CID-keyed) font: header, Name INDEX, Top DICT, String INDEX, an empty global subroutine
// INDEX, a format-0 charset, one Type 2 charstring per glyph and the Private DICT. No
// subroutines are made; composite glyphs are flattened into contours; stems, hint and counter
// masks and flex places come from each glyph's hint store.
//
// Every glyph is drawn from its origin line (the editor's, which the left side bearing counts
// from). A save encodes every charstring before hmtx, head and hhea are written (cffprepare,
// fontfiles/sfntwriter.h), so each left side bearing is the xMin of its charstring's box as
// renderers report it (points and handle ends), whatever curves the glyph was stored with.
//
// Every glyph is encoded before anything is written, so a font the table cannot hold writes
// nothing and the save fails at the CFF table's stage: a glyph record that cannot be read or
// is loaded in part, a composite that cannot be flattened whole, a coordinate step outside the
// 16-bit operands of a charstring, a charstring longer than 65,535 bytes, more glyph names than
// string IDs. A glyph whose hints cannot be written as Type 2 allows (more than 96 stems, masks
// of another size than its stems need, a stem outside the operands) is written without
// them. Operators never take more than 48 operands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/outline.h"

class OutputFile;

// The standard strings, SIDs 0..390.
constexpr std::uint32_t cffstandardcount = 391;
extern const char *const cffstandardstrings[cffstandardcount];

// The first string ID after the Top DICT's four strings (full name, family name, weight,
// version): the first custom glyph name.
constexpr std::uint32_t firstglyphsid = 395;

// Writes the table at the file's position and returns its length; 0 (and nothing written) when
// the output directory has no "CFF " table or the font cannot be written as CFF. Input/output
// errors raise IoError.
std::uint32_t writecfftable(OutputFile &file);

// The Top DICT's values from the font model into cffnames (cleared first), with the byte total
// of the strings they put into the String INDEX.
void writecfftopdict();

// The charset: the SID of every glyph ID 1..numglyphs-1 (sids[0] is .notdef's 0) and the custom
// glyph names in SID order from firstglyphsid; no two glyphs share a name. Adds the names' bytes
// to the string byte total. False when the names need more string IDs than there are.
bool cffglyphnames(std::vector<std::uint16_t> &sids, std::vector<std::string> &strings);

// One glyph (its hint store loaded and linked when hinted) as a Type 2 charstring appended to
// out, the width operand first, drawn from its origin line: rec's originx is the charstring's
// x = 0, so the glyph stands beside its origin as the editor shows it. False when a coordinate step
// does not fit an operand (out then holds part of the glyph).
bool writecharstring(std::vector<std::uint8_t> &out, const Tnodes &rec, std::int32_t width, bool hinted);

// Zone sets 1 (BlueValues, at most 7 zones) and 2 (OtherBlues, at most 5) of psprivate from the
// editor's alignment zones: zone 1 and every zone not wholly below it are blue values, the
// others other blues; each set in ascending order.
void splitzones();

// The sfnt writer's CFF step is this writer (start-up and the tests' reset call it).
void installcffwriter();
