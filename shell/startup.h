// Program start: folders, start-up tables, the main window and the event loop.
#pragma once

#include <string>
#include <vector>

// Runs the program with the command line's arguments (after the program name) and returns
// the exit code once the event loop has ended. The widget set must have been chosen before.
int programstart(const std::vector<std::string> &arguments);

// The start-up steps before the event loop (folders, tables, main window, floating windows
// shown as the settings say, main window in front). Tests run them on the headless widget
// set and drive the windows themselves.
void startprogram(const std::vector<std::string> &arguments);

// Puts every piece of shell state and the window layer back as at program start, the font-file
// steps the shell connects (CFF writer, feature compiler) and the shell as the editor's host
// included (tests).
void resetshellstate();
