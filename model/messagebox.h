// The message box every subsystem uses for its questions and failures, and the Ctrl test of
// mouse and key events.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/types.h"

// Flags: buttons plus icon.
constexpr int mbOK = 0x00;
constexpr int mbOKCancel = 0x01;
constexpr int mbYesNoCancel = 0x03;
constexpr int mbYesNo = 0x04;
constexpr int mbIconQuestion = 0x20;
constexpr int mbIconWarning = 0x30;
constexpr int mbIconInformation = 0x40;
// Results.
constexpr int idOK = 1;
constexpr int idCancel = 2;
constexpr int idYes = 6;
constexpr int idNo = 7;

// 1 while a message box (or a file dialog, or the creation of the main window) is up: the
// main window's activation handlers then leave the floating windows alone.
extern std::uint8_t msgshowing;

// Shows a modal message box (text may hold "\r\n" line breaks) and returns the button pressed.
int showmessagebox(const std::string &text, const std::string &caption, int flags);

// True when Ctrl is part of the shift state of a mouse or key event.
bool ctrlpressed(ui::Shiftstate shift);
