// The commands of the Edit, View and Help menus: undo and redo, the glyph clipboard (copy,
// copy glyph, paste, paste metrics, clear), the View switches and the user manual.
//
// Each command does nothing without an open font, except Tools, Mapping, Clear clipboard and
// the user manual. After a change it refreshes the menus and the status bar and repaints the
// glyph view.
#pragma once

#include <cstdint>
#include <string>

struct Tnodes;

// ---- The glyph clipboard (`clipoutline` lives with the outline records) ----

enum : std::uint8_t { clipempty = 0, clipcontours = 1, clipwholeglyph = 2 };
extern std::uint8_t clipkind;
extern std::uint16_t clipglyph;  // glyph ID of the glyph copied whole

// Which opened font the clipboard came from. Open, New and Close raise the font serial
// (newfontserial); the clipboard survives them, but its components then name glyphs of another
// font and are never pasted as components.
extern std::uint32_t fontserial;
extern std::uint32_t clipfontserial;
// The serial of a clipboard filled from a file that is no open font (an external glyph list):
// no font ever takes it.
constexpr std::uint32_t foreignfontserial = 0xFFFFFFFFu;
void newfontserial();

// The way a paste goes, as the menu command decides it.
enum class Tpasteway {
  nothing,     // empty clipboard or no font
  contours,    // the clipboard's contours are appended
  component,   // one component referring to the glyph copied whole
  components,  // the clipboard's components are appended
};
struct Tpasteplan {
  Tpasteway way = Tpasteway::nothing;
  bool decompose = false;  // the current glyph's components go first ("Glyph will be decomposed
                           // first")
};
// The decision of paste for the current clipboard and edit buffer (changes nothing).
Tpasteplan pasteplan();
// Glyph ID from reaches glyph ID target through nested components (from == target counts).
bool componentreaches(std::uint16_t from, std::uint16_t target);

// ---- Edit ----

void editundo();
void editredo();
void editcopy();
void editcopyglyph();
void editpaste();
// Pastes from's contours into the edit buffer; they become the selection (and nselected counts
// their points).
void pastecontours(const Tnodes &from);
void editpastemetrics();
void editclearclipboard();

// ---- View ----

void viewtools();
void viewmapping();
void viewnodes();
void viewttpoints();
void viewshowgrid();
void viewsnaptogrid();
void viewpreviewfill();
// View > Grid size: the grid dialog; a size it leaves becomes the grid spacing.
void viewgridsize();
// View > Preferences (also without a font): the preferences dialog, then the glyph view laid
// out again when the rulers were switched, and repainted.
void viewpreferences();
// Font > Alignment zones: shows or hides the alignment zones in the glyph view.
void fontalignmentzones();

// ---- Help ----

// The manual's path: the install folder and "Ravaroridavav.ido".
std::string manualpath();
void helpmanual();
// Help > About (also without a font): the About box between the busy and normal cursors.
void helpabout();

// After any change of the edit buffer: the Undo/Redo, Point and glyph items, then a repaint.
void refreshafteredit();

// Start-up state: empty clipboard, font serial 0.
void reseteditcommandstate();
