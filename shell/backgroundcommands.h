// The View menu's Background image commands: Insert asks for a picture (BMP, PNG, JPEG or GIF)
// and shows it behind the glyph in two tones, 1000 font units high at the origin; Show shows or
// hides it; Reposition switches its frame, which the mouse drags and whose threshold the period
// and comma keys change (shell/keyboard.cpp). The record and its fitting to the view are the
// editor's (editor/background.h).
//
// Failures: a file that does not load as a picture drops the picture and says "Unable to load
// image file."; a cancelled dialog changes nothing.
#pragma once

#include <string>

#include "editor/background.h"
#include "platform/ui/filedialog.h"

// The main window's picture-open dialog.
extern ui::FileDialog OpenPictureDialog1;

// Asks for a picture file. A file chosen: its whole path in chosen and the dialog starts in its
// folder next time; true. Cancelled: false, the dialog's folder as it was.
bool choosebackgroundfile(ui::FileDialog &dialog, std::string &chosen);
// The record's file in two tones at its threshold as the new source (the scaled copy goes
// until the next fit). False, with loaded cleared, when the file does not load.
bool loadbackground(Tbackground &rec);

// View > Background image > Insert, Show and Reposition (with a font open, not in kerning
// mode; Show and Reposition need a loaded picture).
void viewbackgroundinsert();
void viewbackgroundshow();
void viewbackgroundreposition();

// Start-up state (tests): the picture dialog as new.
void resetbackgroundcommandstate();
