// SPDX-License-Identifier: MIT
// The real terminal (standard input and output, or a descriptor the host
// chose): raw mode, the modes we
// switch on while running, signals, and restoring everything on every way out.
#pragma once

#include "console/vt/key_decoder.h"
#include "console/vt/render.h"

#include <string>
#include <string_view>

namespace morvane::detail {

// Puts the terminal in raw mode, installs the signal handlers and switches
// on our modes. False, with a one-line reason, when stdin or stdout is not a
// terminal or TERM=dumb says it cannot move the cursor; then nothing has
// been written or changed.
bool TerminalOpen(std::string* error);

// The same on a terminal the host chose: `fd`, open for reading and
// writing, is duplicated, and the duplicate is read and written instead of
// standard input and output, which are then never touched (the host may
// close `fd` meanwhile). False when `fd` is not a terminal. While open:
// true for the terminal already open, false for another one.
bool TerminalOpenOn(int fd, std::string* error);

// From the next open on: whether a host's handler of SIGINT, SIGTERM,
// SIGHUP or SIGQUIT runs with the terminal left raw (terminal_signals.cpp).
// Off by default.
void TerminalKeepForHostHandlers(bool keep);

// Restores the terminal as it was found, removes the signal handlers.
// Idempotent. At exit() it runs by itself, in the process that opened the
// terminal only.
void TerminalClose();

// The signal that the terminal's settings, as found, give to a typed key
// (Ctrl-C SIGINT, Ctrl-\ SIGQUIT, Ctrl-Z SIGTSTP), or 0. The terminal
// driver's own signal keys are off while the console runs, so that a pasted
// text cannot raise them; the console raises them for typed keys instead
// (between key reads, the input watcher does).
int TerminalSignalFor(unsigned char key);

// Waits at most `timeoutMs` (0: do not wait; below 0: until something
// happens) for input and reads what is there into `buf`. A resize, a
// resume (SIGCONT) and the other signals the console handles end the wait
// early. Returns the number of bytes (> 0), 0 when nothing came (timeout or
// an interrupting signal), -1 when input is gone (end of file, hang-up,
// read error). The read itself never blocks.
int TerminalRead(char* buf, int size, int timeoutMs);

// Writes all of `bytes` (retrying on EINTR and short writes). Writes nothing
// while the terminal is given back (stopped, or resumed in the background:
// a repaint follows the return) and gives up quietly once it hung up.
void TerminalWrite(std::string_view bytes);

// Switches SGR mouse reporting on or off while the terminal is open (a
// no-op otherwise: it is off when the terminal opens). Switched on again
// after a stop; off on every way out.
void TerminalSetMouseReporting(bool on);

TerminalCaps TerminalCapabilities();
TermFamily TerminalFamily();

// The terminal's size now.
void TerminalSize(int* rows, int* cols);

// True once after a resize or a resume from Ctrl-Z: the whole screen must
// be repainted.
bool TerminalTakeRepaint();

}  // namespace morvane::detail
