// SPDX-License-Identifier: MIT
// The one interface between the console facade (console.cpp) and the back
// end that owns the real terminal. Each back end defines every function
// here, and the build compiles exactly one of them: posix/ for terminals
// with termios, windows/ for the Windows console, chosen by CMake from what
// the system has. Headless mode never reaches a back end's terminal (only
// the process-wide core dump setting below).
//
// The back end turns what the terminal sends into key strings, paints the
// screen model onto the terminal (through the window of a smaller
// terminal: screen/window.h), follows the terminal's size, and gives the
// terminal back as it was found on every way out (its own handlers for
// signals, stops and faults included). While the program works outside a
// key read it still watches the keyboard where it can, so that a typed
// Ctrl-C acts at once.
#pragma once

#include "console/keys/key_queue.h"

#include <morvane/console_types.h>

#include <string>

namespace morvane::detail {

// Which terminal the console opens.
struct TerminalChoice {
  enum class Kind {
    StandardStreams,  // the program's standard input and output
    Descriptor,       // `fd`, opened by the host, who keeps it (the back end
                      // works on a duplicate of its own)
    Path,             // `path`, opened here and closed again at close
  };
  Kind kind = Kind::StandardStreams;
  int fd = -1;
  std::string path;
};

// No bound on a wait.
inline constexpr int kWaitForever = -1;

// Takes the terminal: raw input, the console's modes, and the handlers that
// give it back. False, with a one-line reason, when there is no usable
// terminal; nothing has been written or changed then. While open: true
// for the standard streams or the terminal already open, nothing changed;
// false with the reason for another terminal.
bool BackendOpen(const TerminalChoice& choice, std::string* error);

// From the next open on: with `keep`, a host's own handler of an ending
// signal that is no fault runs with the terminal left raw, given back only
// if the program ends or stops after it; otherwise the terminal is given
// back before the handler and taken again after it.
void BackendKeepTerminalForHostHandlers(bool keep);

// Gives the terminal back exactly as it was found and closes what the back
// end opened. Safe to call again.
void BackendClose();

// True in the process that opened the terminal; false in a forked child,
// which must leave its parent's terminal alone.
bool BackendOwnsTerminal();

// The next key for the program: the first in `queue`, or one the terminal
// sends within `idleMs` (kWaitForever: until something happens), "" when
// none came. Before it sleeps it brings the terminal up to date with
// `model`. A resize or a resume ends the sleep early and repaints.
std::string BackendNextKey(ScreenModel& model, KeyQueue& queue, int idleMs);

// True once the terminal's input is gone (end of file, hang-up, a read
// error).
bool BackendInputLost();

// Brings the terminal up to date with `model` now.
void BackendPaint(ScreenModel& model);

// What the terminal shows is to be painted afresh (the cells mean other
// characters now).
void BackendForgetShown();

void BackendSetMouseReporting(bool on);

// While kept, a key BackendNextKey returns leaves the keyboard with the
// console: the program is back for the next one at once (the editor
// between two keys), so nothing watches the keyboard meanwhile. Off, the
// keyboard goes to the program, watched, as after every key by default.
void BackendKeepKeyboard(bool keep);

// While held (calls nest), the process leaves no core file that could hold
// a hidden text, whatever ends it; the last release puts back the setting
// found. In every mode, headless too.
void BackendKeepOutOfCoreDumps(bool held);

}  // namespace morvane::detail
