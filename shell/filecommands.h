// The font file commands of the File menu, the tool bar, the command line and the save
// prompts: Save as (.ttf or .otf), Open (a .ttf, an .otf or one font of a .ttc), the Save and
// Open commands that wrap them, and the "Save before closing?" prompt of Open, Close and exit.
//
// Save as and Open ask for a file with a common file dialog handed in by the caller, show the
// progress window while the font-file reader or writer works and turn a failure into a message
// with the stage where the work stopped. They leave the edit buffer, the map window and the
// menus alone; savecommand and opencommand take care of those.
#pragma once

#include <cstdint>
#include <string>

#include "fontfiles/fontio.h"
#include "platform/ui/filedialog.h"

// The full path of the font file last opened or saved (at most 255 characters): the Save
// dialog's initial folder and file name.
extern std::string fontpath;
void setfontpath(const std::string &path);

// The main window's common file dialogs.
extern ui::FileDialog OpenDialog1;
extern ui::FileDialog SaveDialog1;

// Runs a common file dialog the way every command asks for a file: the floating windows hidden
// and the activation handlers kept away from them until it is over. True when a file was chosen.
bool askforfile(ui::FileDialog &dialog);

// Where a file box for a file that goes with the font (a drawing, a picture) opens: lastfolder,
// the folder of the last file chosen in that box, while it is there; else the folder of the
// font; else the folder Open starts in. Never empty, so the box lists a folder in which a typed
// name works.
std::string companionfolder(const std::string &lastfolder);

// 2 when the character after the path's last "." is "o" or "O", otherwise 1.
int fontkindofpath(const std::string &path);

// Where Save as writes the chosen file, and whether as CFF outlines (.otf).
struct Savetarget {
  std::string path;
  bool cff = false;
};
// A name typed with a font extension (.ttf or .otf, either case) is written as typed, in the
// format of its extension, whatever the filter shows. Otherwise filter 1 (.ttf) or 2 (.otf)
// decides the format, and the name loses any other extension; when what remains has none, the
// filter's extension is appended ("font" and "font.abc" with filter 1 give "font.ttf";
// "my.font.abc" gives "my.font").
Savetarget savetarget(const std::string &chosen, int filterindex);

// Stamps the modification time and saves the font with the two automatic-metrics options.
Tsaveresult dosavefont(const std::string &path);
// Opens the path with the collection font chosen in ttcfonts (0 for a single font).
bool doopenfont(const std::string &path);

// Why a .ttf cannot be saved while glyph ID glyphid (the first that has them) holds cubic
// curves.
std::string cubicrefusaltext(std::int32_t glyphid);

// Save as through the dialog; true only when the file was written.
bool savefontas(ui::FileDialog &dialog);
// Open through the dialog (or the command-line path, once); true when a font is loaded.
bool openfontdialog(ui::FileDialog &dialog);
// What the open changed, for its message: the composites turned into contours and the glyphs
// left empty (fontfiles/glyfreader.h), a few of each by name.
std::string changedglyphstext();

// Where Save (.gfs) data writes the chosen file: ".gfs" is appended unless its extension is
// already ".gfs" in any case ("a.ttf" gives "a.ttf.gfs", "x.GFS" stays).
std::string gfstargetpath(const std::string &chosen);

// Save (.gfs) data: commits the edit buffer and writes the glyphs the glyph data save dialog
// chose (rangefrom..rangeto, or the whole font with savewholefont) to the file asked for.
// True when the file was written.
bool saveglyphdata(ui::FileDialog &dialog);
// Add (.gfs) data: the file's glyphs added to the open font, or, with no font open, the file
// opened as the font. True when the file was read.
bool openglyphdata(ui::FileDialog &dialog);

// Save (File > Save as and the tool button): commits the edit buffer, saves through
// SaveDialog1 and reloads the current glyph. True when the font was written. Nothing (false)
// without an open font.
bool savecommand();
// Open (File > Open and the command-line font): offers to save and closes the open font, then
// opens through OpenDialog1 and makes glyph 1 current.
void opencommand();

// "Save before closing?" with Yes, No and Cancel (kerning mode left first, Closekern). Yes saves the
// whole font. False when the font must stay open: Cancel, or Yes and the save did not write
// the file (cancelled, refused, declined or failed). True for No, and for Yes with the font
// saved.
bool savebeforeclosing();
// Closes the open font: the editor, the code maps and the menus as without a font.
void closefont();

// The map window's table loaded again (map mode 1: the block's glyph names; map mode 2: the
// code page's table): glyph name look-ups load other blocks' tables in its place.
void reloadmaptable();

// Start-up state (tests).
void resetfilecommandstate();
