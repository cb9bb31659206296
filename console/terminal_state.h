// What the terminal layer shares with its signal handlers.
//
// The handlers may run at any moment, so everything they touch is set up
// before they are installed, the flags are volatile sig_atomic_t, and the
// functions marked "async-signal-safe" below call nothing but write(),
// poll(), tcsetattr(), tcgetpgrp() and getpgrp().
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>

namespace morvane::detail {

// The bytes that put the terminal's modes back, built ahead of time for the
// terminal's current height (they end with the cursor below the page).
struct RestoreBytes {
  char data[128];
  std::size_t size = 0;
};

struct TerminalShared {
  volatile sig_atomic_t open = 0;       // between TerminalOpen and TerminalClose
  volatile sig_atomic_t raw = 0;        // raw mode and our modes are on now
  volatile sig_atomic_t suspended = 0;  // given back for a stop or a host's handler
  volatile sig_atomic_t repaint = 0;    // the screen must be painted afresh
  int inFd = 0;
  int outFd = 1;
  int wakeRead = -1;  // self-pipe: a handler's byte wakes a waiting read
  int wakeWrite = -1;
  termios saved{};  // as found at open
  termios rawMode{};
  // Two buffers so that the main code can prepare one while a handler may
  // be reading the other.
  RestoreBytes restore[2];
  volatile sig_atomic_t restoreIndex = 0;
  int restoreRows = 0;  // the height `restore[restoreIndex]` was built for
  bool linuxConsole = false;
};

extern TerminalShared terminalShared;

// Writes all bytes, retrying on EINTR and short writes; gives up quietly
// when the terminal is gone. Async-signal-safe.
void WriteAll(int fd, const char* data, std::size_t size);

// Puts the terminal back as found (modes, cursor, termios) if raw mode is
// on. Async-signal-safe.
void RestoreTerminalNow();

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
