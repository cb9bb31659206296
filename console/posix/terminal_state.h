// SPDX-License-Identifier: MIT
// What the terminal layer shares with its signal handlers.
//
// The handlers may run at any moment, and the input watcher's thread reads
// whether raw mode is on, so everything they touch is set up before they
// are installed, the flags are lock-free atomics (SharedFlag: safe in a
// signal handler and across threads alike), and the functions marked
// "async-signal-safe" below call nothing but write(),
// select() (or poll()), fcntl(),
// open(), close(), clock_gettime(), tcsetattr(), tcgetpgrp(), getpgrp()
// and getpid().
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <atomic>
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

// A flag the handlers and the watcher's thread share with the program: a
// lock-free atomic is the one kind of object both may touch.
using SharedFlag = std::atomic<int>;
static_assert(SharedFlag::is_always_lock_free, "the handlers need lock-free flags");

struct TerminalShared {
  SharedFlag open{0};       // between TerminalOpen and TerminalClose
  SharedFlag raw{0};        // raw mode and our modes are on now
  SharedFlag suspended{0};  // given back for a stop or a host's handler
  SharedFlag repaint{0};    // the screen must be painted afresh
  SharedFlag mouse{0};      // mouse reporting asked for
  SharedFlag keepForHostHandlers{0};  // a host's handler runs with the terminal raw
  pid_t owner = 0;                      // the process that opened the terminal
  int inFd = 0;
  int outFd = 1;
  int ownFd = -1;  // inFd and outFd when the host chose the terminal: our duplicate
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
  SharedFlag modesIndex{0};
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
