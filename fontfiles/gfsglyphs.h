// Glyph data files as external glyph lists: the table of loaded lists (at most 50, in the
// scripts record of model/encoding.h), and one glyph of such a file read into an outline record
// for the map window, the transfer operations and the LOAD action. Nothing here changes the
// open font or the glyph store.
//
// A glyph is read by walking the file's entries from the first (nothing is kept between
// reads). A composite is decomposed while it is read, its components taken from the same file:
// each component's outline moved by its offset and transformed by its matrix about that offset,
// then appended. The outline is always cubic (pscurves).
//
// A composite no save could write as it stands (compositecheck.h: one leading back to itself,
// one using an entry past the file's last, one drawing more than 65,535 points, one drawing
// nothing because all it uses is such a glyph) is refused, as the open of the file leaves it
// empty; a component that is such a glyph, in a composite that draws something besides, adds
// nothing. Refused, giving an outline without contours: a record that breaks the outline's
// limits or its own length, nesting past 16 levels or more component reads than one composite
// expansion allows. A component that no longer fits the outline adds nothing.
#pragma once

#include <cstdint>
#include <string>

#include "model/outline.h"

namespace ui {
class FileDialog;
}

// Asks for a glyph data file with the dialog and adds it as the next glyph list; true when it
// was added. Refused silently at 50 lists, for a cancelled dialog, a file that cannot be opened
// or is no glyph data file; a name already loaded (compared without regard to case) is refused
// with a message.
bool addglyphlist(ui::FileDialog &dialog);
// Removes list k (from 1); later lists move down. Nothing for k above the count.
void removeglyphlist(std::uint32_t k);
// The number (from 1) of the list with that name, compared without regard to case; 0 when none.
std::uint32_t findglyphlist(const std::string &name);

// The number of glyph entries the header of the glyph data file at path gives; false when the
// file cannot be read or is no glyph data file.
bool gfsentrycount(const std::string &path, std::uint16_t &count);

// What loadgfsglyph gives for a composite no save could write as it stands: callers word it as
// they word a file that cannot be read (LOAD's error number, the map picture's flag).
constexpr int gfsbrokencomposite = 3;

// Reads entry n (from 0) of the glyph data file at path into outline; code gets the low 16 bits
// of its character code (0 when it had none). 0 when the glyph was read, and also when the file
// has no entry n (outline and code then stay as they were); 1 when the file cannot be opened,
// is no glyph data file or cannot be read as far as the entry; gfsbrokencomposite for a
// composite refused (outline and code stay as they were).
int loadgfsglyph(Tnodes &outline, std::uint16_t &code, const std::string &path, std::uint16_t n);

// The whole character code of the glyph loadgfsglyph read last (plane in the high 16 bits); 0
// until a glyph was read.
std::uint32_t lastgfscode();

// Start-up state of this module (tests).
void resetgfsglyphstate();
