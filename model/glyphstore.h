// The glyph store: one variable-length record per glyph number (slot n belongs to glyph ID
// n - 1), back to back in one byte sequence addressed by logical offsets. Offsets below the
// threshold (65,535,990) lie in a memory area allocated once for the run; the rest continues in
// an overflow file in the run folder. All reading and writing goes through one cursor.
//
// Failures of the overflow or scratch file raise IoError (model/binio.h), the one input/output
// error every reader, writer and the codec turn into their failure stage. storewrite also
// raises IoError for a write outside the current record: a closed record is written only within
// its length (resize it first), an open record (beginrecord) grows at its end.
#pragma once

#include <cstdint>
#include <string>

class ByteReader;
class OutputFile;

constexpr std::uint64_t gsdefaultthreshold = 65535990;  // bytes of records kept in memory
constexpr std::uint32_t gsslots = 65535;

// Creates the glyph store of this run in the run folder made under tempfolder (start-up, after
// the folders are fixed). False when the overflow file could not be made; the store then works
// in memory and raises IoError on the first access beyond it.
bool initglyphstore(const std::string &tempfolder);

// Empties the store for a new font: builds the overflow file name from the run's text
// ("unis" + text + ".tmp" in the run folder), replaces that file by a new empty one, clears
// every start and length. Returns the memory area.
std::uint8_t *newglyphstore(const std::string &runtext);

// Bytes in use; capacity receives the memory area's size (65,536,000).
std::uint64_t storeused(std::uint32_t &capacity);

// Bytes in use in decimal, followed by "." when they exceed the memory area's size.
std::string storeusagetext();

// Appends a record: closes an open one, takes slot last + 1 and opens it for writing at the
// end of the store. Returns the slot, or 0 (nothing changed) when slot 65,535 is taken.
std::uint16_t beginrecord();
// Closes the open record (its length is the cursor minus its start). Returns the slot.
std::uint16_t endrecord();
// Makes slot n (1..65,535) current with the cursor at its start. False for any other n.
bool selectrecord(std::uint32_t n);
std::uint32_t recordsize();
void recordstart();
void markpos(int mark);   // mark 1 or 2
void gotomark(int mark);
void skipbytes(std::uint32_t count);
bool storewrite(const void *src, std::uint32_t count);
bool storeread(void *dst, std::uint32_t count);
// Changes the current record's length, moving every later record. The first min(old, new)
// bytes stay; the cursor ends at the record's start. False on failure, with every record as it
// was.
bool resizerecord(std::uint32_t newlength);
// Keeps the records of slots 1..n.
void truncatestore(std::uint32_t n);
// Copies count bytes from the reader at the cursor; returns the bytes copied (0 on a failure).
std::uint32_t storefromfile(ByteReader &file, std::uint16_t count);
// Copies count bytes at the cursor to the file; returns the bytes written (0 on a failure).
std::uint32_t storetofile(OutputFile &file, std::uint32_t count);

// Records as a font file gave them: markrecordsunchanged notes every record in the store, and
// recordunchanged(n) holds while slot n's record has been neither written, resized nor begun
// again since (a record stored back unchanged keeps it).
void markrecordsunchanged();
bool recordunchanged(std::uint32_t n);

// State, read-only.
std::uint16_t storerecordcount();    // the last slot begun
std::uint16_t currentrecord();
std::uint64_t storecursor();
bool recordopen();
const std::string &overflowfilename();

// Back to the state before the first newglyphstore (no overflow file, empty store).
void resetglyphstore();

// Tests: a lower memory threshold (0 = the normal one), taking effect at the next newglyphstore;
// and a failure of the n-th write to the overflow or scratch file from now (0 = none).
void setstorethresholdfortests(std::uint64_t threshold);
void failstorewritefortests(std::uint32_t n);
