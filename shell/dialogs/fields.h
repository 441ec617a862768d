// Moving numbers between a dialog's edit controls and the font data: show a number, read one
// back with a range check, and report the first bad field. All number texts are
// locale-independent ("." is the decimal separator whatever the process locale).
//
// Reading: the caller sets one flag to true before the first field and passes it to every
// read. A field whose text does not convert, or whose number lies outside [min, max], is a
// failure: while the flag is true the control gets the focus, "Number out of range" is shown
// and the flag becomes false; while it is already false the failure is silent. A failed field
// never writes its output. A dialog that wants silent reading (live updates while the user
// types) passes a flag that starts false.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

void setwordfield(ui::Control &c, std::uint16_t value);
void setintfield(ui::Control &c, std::int16_t value);
void setlongfield(ui::Control &c, std::int32_t value);
// tenths shown with one decimal: 125 "12.5", 120 "12", 5 ".5", -5 "-.5", 0 "0".
void setrealfield(ui::Control &c, std::int16_t tenths);
// A 16.16 value with three decimals: 0x00018000 "1.500", 0xFFFF8000 "-0.500".
void setfixedfield(ui::Control &c, std::int32_t fixed);

void getintfield(ui::Control &c, std::int16_t min, std::int16_t max, bool &ok,
                 std::int16_t &value);
void getwordfield(ui::Control &c, std::uint16_t min, std::uint16_t max, bool &ok,
                  std::uint16_t &value);
void getlongfield(ui::Control &c, std::int32_t min, std::int32_t max, bool &ok,
                  std::int32_t &value);
// A negative number is below any minimum.
void getlongwordfield(ui::Control &c, std::uint32_t min, std::uint32_t max, bool &ok,
                      std::uint32_t &value);
// A decimal number kept in tenths (rounded, halves to even); min and max in tenths.
void getrealfield(ui::Control &c, std::int16_t min, std::int16_t max, bool &ok,
                  std::int16_t &value);
// A decimal number as 16.16: integer part (the digits before the first ".", or the number
// rounded when there is none) * 65536 + the rounded fraction * 65536. The range check (whole
// units) applies to the integer part.
void getfixedfield(ui::Control &c, std::int16_t min, std::int16_t max, bool &ok,
                   std::int32_t &value);
// A pixels-per-em value, 1..65535.
void getppemfield(ui::Control &c, std::uint16_t &value, bool &ok);

// Texts read as numbers without a range check (the Find and Map dialogs word their own
// refusals): the whole text, blanks around it allowed, as a decimal integer with an optional sign
// within 32 bits, or as 1 to 8 hexadecimal digits of either case. Nothing when it does not
// convert.
std::optional<std::int32_t> decimaltext(const std::string &text);
std::optional<std::uint32_t> hextext(const std::string &text);

// A copy in which every carriage return becomes a blank and every line feed is dropped.
std::u16string normalizelinebreaks(const std::u16string &text);
// A memo's text (UTF-8) as one line of wide text: each line break (CR LF, or the LF alone that
// the toolkit's text box gives) becomes one blank, so the lines are never glued together.
std::u16string memoline(const std::string &text);

// Adds to the list (a list box or a drop-down) the names (without their four-character
// extension) of the files in folder that end in extension (".atn", ".cwz"), skipping names that
// begin with "."; returns how many were added (0 when the folder has no match or cannot be
// read).
int listfiles(ui::ItemsControl &list, const std::string &folder, const std::string &extension);

// The feature files of the shared data folder's "opentype" folder in a list view of three
// columns (file name, feature tag, description):
// - addfeatureitem adds a row for the file: its name, the tag of its first "feature" line and
//   its first comment line (featuredescription);
// - findlistitem gives the row whose name, trimmed, equals the trimmed name exactly (case
//   included), or -1;
// - listfeaturefiles adds a row for every .feax file of the folder not listed yet and returns
//   count plus the rows it added.
void addfeatureitem(ui::ListView &list, const std::string &name);
int findlistitem(const ui::ListView &list, const std::string &name);
int listfeaturefiles(ui::ListView &list, int count);
// The text of the feature file name (in the "opentype" folder), every line followed by CR LF;
// false when it cannot be read.
bool loadfeaturetext(const std::string &name, std::string &text);

// The same names as listfiles adds, in the same order (for lists that are no controls).
std::vector<std::string> folderfilenames(const std::string &folder, const std::string &extension);
