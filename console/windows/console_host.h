// SPDX-License-Identifier: MIT
// Owning a Windows console: its input and output handles, the modes the
// console runs in (window and mouse events, quick-edit off, no processed
// input so that Ctrl-C arrives as a key), and giving everything back as it
// was found on every way out: close, exit(), Ctrl-C, Ctrl-Break, closing
// the window, logoff and shutdown (a console control handler), an abort
// (an exception leaving main) and a crash (an unhandled-exception filter).
// As on a terminal, the page is drawn on the console's screen buffer in
// its window and stays there after the program: the cursor is left on the
// line below it, shown as the user had it.
#pragma once

#include "console/backend/backend.h"

#include <windows.h>

#include <string>

namespace morvane::detail {

struct ConsoleHandles {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;  // the console's active screen buffer
  WORD userAttributes = 0x07;            // its colours as found, for blanks off the page
};

// Takes the console `choice` names. False, with a one-line reason, when it
// is no console; nothing has been changed then.
bool ConsoleTake(const TerminalChoice& choice, ConsoleHandles* handles, std::string* error);

// Gives the console back as found and closes what was opened. Idempotent.
void ConsoleGiveBack();

// Where the page's last row lies in the screen buffer now, so that every
// way out leaves the cursor on the line below it.
void ConsoleSetPageBottom(COORD lastRowStart);

// After a control handler gave the console back and the program went on
// (a host's own handler kept it alive): the console's modes again. True when it did, and the screen must be
// painted afresh.
bool ConsoleRetakeIfGivenBack();

// Whether the console itself acts on a typed Ctrl-C (raises it for the
// program): on while the program works between key reads, off while keys
// are read, so that Ctrl-C arrives as a key then.
void ConsoleSetProcessedInput(bool on);

// Turns mouse events on or off.
void ConsoleSetMouse(bool on);

// Raises Ctrl-C for the program, as a typed Ctrl-C does where the console
// processes input itself, and waits until the control handler has acted.
void ConsoleRaiseCtrlC();

}  // namespace morvane::detail
