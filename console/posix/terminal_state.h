// SPDX-License-Identifier: MIT
// What the terminal layer shares with its signal handlers.
//
// The handlers may run at any moment, so everything they touch is set up
// before they are installed, the flags are volatile sig_atomic_t, and the
// functions marked "async-signal-safe" below call nothing but write(),
// select() (or poll()), fcntl(), open(), close(), clock_gettime(),
// tcsetattr(), tcgetpgrp(), getpgrp() and getpid().
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <cstddef>

#include "console/vt/signal_keys.h"

namespace morvane::detail {

struct ByteString {
  char data[128];
  std::size_t size = 0;
};

// The bytes that switch our modes on (at a resume) and off again (on every
// way out), built ahead of time for the terminal's current height and the
// modes asked for (the restore ends with the cursor below the page).
struct ModeBytes {
  ByteString on;
  ByteString off;
};

struct TerminalShared {
  volatile sig_atomic_t open = 0;       // between TerminalOpen and TerminalClose
  volatile sig_atomic_t raw = 0;        // raw mode and our modes are on now
  volatile sig_atomic_t suspended = 0;  // given back for a stop or a host's handler
  volatile sig_atomic_t repaint = 0;    // the screen must be painted afresh
  volatile sig_atomic_t mouse = 0;      // mouse reporting asked for
  pid_t owner = 0;                      // the process that opened the terminal
  int inFd = 0;
  int outFd = 1;
  // The same terminals opened afresh, non-blocking, for this process
  // alone (-1 when that failed): reads that never block, and writes from
  // the handlers that give up on a terminal that does not take bytes.
  int inQuick = -1;
  int outQuick = -1;
  int wakeRead = -1;  // self-pipe: a handler's byte wakes a waiting read
  int wakeWrite = -1;
  termios saved{};  // as found at open
  termios rawMode{};
  SignalChars signalChars;  // the keys that raise signals, by `saved`
  // Two buffers so that the main code can prepare one while a handler may
  // be reading the other.
  ModeBytes modes[2];
  volatile sig_atomic_t modesIndex = 0;
  int modesRows = 0;     // the height `modes[modesIndex]` was built for
  int modesMouse = -1;   // and the mouse setting
  bool linuxConsole = false;
};

extern TerminalShared terminalShared;

// Writes all bytes, retrying on EINTR and short writes; gives up quietly
// when the terminal is gone. May block while the terminal takes no bytes.
void WriteAll(int fd, const char* data, std::size_t size);

// Writes what the terminal takes within a short bound and drops the rest:
// never blocks longer than that, even on a terminal that has stopped
// reading. Async-signal-safe.
void WriteBounded(const char* data, std::size_t size);

// True for the process that opened the terminal; a forked child leaves
// the terminal alone. Async-signal-safe.
bool OwnsTerminal();

// True when the terminal is ours to draw on: the program's process group
// is the terminal's foreground group, or the terminal is not the
// program's controlling terminal (no job control on it). Async-signal-safe.
bool InForeground();

// Puts the terminal back as found (modes, cursor, termios) if raw mode is
// on. With `bounded` (the signal handlers) the bytes go out through
// WriteBounded; the termios are restored either way. Async-signal-safe
// when bounded.
void RestoreTerminalNow(bool bounded);

// After a stop or a host's signal handler: raw mode and our modes again,
// and a full repaint, once the program is in the foreground of its
// terminal. Async-signal-safe.
void ResumeIfForeground();

// Wakes a TerminalRead that waits. Async-signal-safe.
void WakeReader();

void InstallSignalHandlers();
void RemoveSignalHandlers();
// Holds back (or lets through again) the signals our handlers take, around
// the few steps that must not be cut in two.
void BlockHandledSignals(sigset_t* previous);
void UnblockHandledSignals(const sigset_t* previous);

}  // namespace morvane::detail
