// The GDEF, GSUB and GPOS writers: the compiled feature store (fontfiles/featurestore.h) as the
// OpenType layout tables of a font being saved.
//
// Each writer writes its table at the file's position, patches the offsets it could not know in
// advance by seeking back, leaves the file at the table's end and returns the table's length.
//
// - GDEF: a version 1.0 header and the glyph classes as a ClassDef of format 2 (one range per
//   run of consecutive glyphs of one class; class 0 is in no range).
// - GSUB and GPOS: header, ScriptList (a language system tagged "dflt" is its script's
//   DefaultLangSys), FeatureList, LookupList with one lookup per block: every Lookup table first,
//   then the subtables. GSUB single (format 2), multiple and alternate (format 1), ligature
//   (format 1); GPOS single (format 2) and pair (format 1, the font's kerning pairs expanded
//   inline where a block imports them). Every subtable ends with its Coverage (format 2). A
//   block with nothing usable keeps its Lookup table, with no subtable.
//
// The rules of a block go into a work list, sorted once and stably by first glyph (pairs then by
// second glyph): file order is kept among equals. A repeated first glyph keeps its first rule in
// single, multiple and alternate substitution and single positioning; in ligature and pair
// subtables a repeated first glyph is normal and only a repeated component sequence or pair is
// dropped (the first kept; a block imports the kerning pairs once).
//
// No 16-bit offset ever wraps. A subtable whose own offsets would pass 65,535 bytes is split by
// first glyph into several (one glyph's ligatures or pairs go over several subtables only when
// they alone would pass it); a lookup whose subtables lie more than 65,535 bytes from its Lookup
// table is written as an extension lookup (GSUB 7, GPOS 9). When the script and feature lists
// alone push the lookups out of reach, the writer returns 0 and the save fails at the table's
// stage. Input/output errors raise IoError.
#pragma once

#include <cstdint>

class OutputFile;

// GDEF for glyph numbers 1..glyphcount; its length (16 + 6 x ranges).
std::uint32_t writegdef(OutputFile &file, std::uint32_t glyphcount);

// GSUB (table 1) or GPOS (table 2) from the store resolved for layoutglyphcount glyphs (kerning
// pairs of glyphs at or past it are not imported); its length, 0 when it cannot be written.
std::uint32_t writelayout(OutputFile &file, int table);

// Installs both writers into the save's layout hooks (fontfiles/sfntwriter.h).
void installlayoutwriters();
