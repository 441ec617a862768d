// Keeping the main window's surface in step with the editor: the caption and the menu states.
#pragma once

// The caption: "Vorn light 3.2", and while a font is open "  -  " and the font's full name.
void setcaption();
// The menus for a font open or closed; also refreshes the caption.
void enablemenus();
