// The shell's side of the editor host (editor/host.h): what the glyph view and its tools report
// becomes the main window's menu states, status bar panels and cursor.
#pragma once

// Makes the shell the editor's host. Start-up does it before the main window is made.
void installeditorhost();
