// Table writers of the sfnt writer for the tables that are not one fixed record: kern from the
// kerning pairs, the name strings, vmtx, and byte-for-byte copies of source tables. (glyf and
// loca: fontfiles/glyfwriter.h.)
//
// Each is called with the output file positioned at the table's start (for the name strings:
// after the name records), writes the table's bytes and reports how many. Output errors raise
// IoError; a copy whose source table is missing or cut short gives false.
#pragma once

#include <cstdint>
#include <vector>

class ByteReader;
struct Ttablename;
class OutputFile;

// kern from kernPairs: every pair whose two glyphs lie below numglyphs, at most 10,920 pairs
// per format-0 subtable (its length is 16-bit), as many subtables as needed. Adds the bytes
// written to length.
bool writekerntable(OutputFile &file, std::uint32_t &length);

// vmtx: the source's long vertical metrics and top side bearings of the glyphs still intact,
// then for every later glyph the bearing usWinAscent - yMax. Uses the long-metric count of the
// vhea written (vmtxlongmetrics). Adds the bytes written to length; false when a copy fails.
bool writevmtxtable(OutputFile &file, std::uint32_t &length);

// The top side bearing each glyph gets in the vmtx written (writevmtxtable). False when the
// source's vmtx does not hold them.
bool vmtxtopbearings(std::vector<std::int16_t> &tsb);

// VORG for an .otf whose vmtx is written: each glyph's vertical origin is its top side bearing
// above its top (yMax), where renderers put a TrueType glyph's, but a source glyph whose record
// is as read (recordunchanged, not a composite) keeps the origin the source's own VORG gives it
// while the layout keep flag keeps that table; the commonest origin is the default, the others
// are listed. Adds the bytes written to length; false when the top side bearings cannot be read.
bool writevorgtable(OutputFile &file, std::uint32_t &length);

// The vertical origins of glyphs 0..count - 1 as the source's VORG gives them. False when the
// source has no VORG of version 1 that holds its records.
bool sourcevorgorigins(std::vector<std::int16_t> &origin, std::uint32_t count);

// The number of long vertical metrics vhea and vmtx get.
std::uint16_t vmtxlongmetrics();

// The string storage of name records 1..nnames (and, with tags, of the language tags of
// nameTable), right after the records: each distinct text once. Fills each record's offset and
// length, and tags with a record per tag whose length and offset are those of the tag. Returns
// the bytes written. Raises IoError naming the records (name IDs, platforms, encodings and
// languages) whose texts the 16-bit offsets and lengths of the name table do not reach.
std::uint32_t writenamestrings(OutputFile &file, std::vector<Ttablename> *tags = nullptr);

// Copies the source's table with that tag whole, setting the tag's offset (the file position),
// checkSum and length in the output directory from the source record; length := the source
// length. False when the source has no such table, the output directory lacks the tag, or the
// source file does not hold the table.
bool copysourcetable(OutputFile &file, std::uint32_t &length, const char *tag);

// Copies count bytes of the source's table from start on to the file's position (the directory
// is not touched) and adds count to length. False when those bytes are not in the source table.
bool copysourcetablepart(OutputFile &file, std::uint32_t start, std::uint32_t count, std::uint32_t &length,
                         const char *tag);

// The size of the source file in bytes (0 when it cannot be read).
std::uint64_t sourcefilesize();

// Keeps the source file open for the copies of one save (it is read once), or closes it.
// Without it each copy reads the source file itself.
// The first save after an open takes the bytes the open kept (see keepsourcefile) instead of
// reading the file again; closing drops them.
bool opensourcefile();
void closesourcefile();

// Maps the source file read-only (reads it where it cannot be mapped) for the open and keeps
// it for the next save's copies: the editor never writes the source file, so its bytes stay
// what the file holds. Null when the file cannot be read.
ByteReader *keepsourcefile();
