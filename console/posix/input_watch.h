// SPDX-License-Identifier: MIT
// The input watcher: while the program is busy outside the console's key
// reads (its own work, or a hook the editor calls), a thread of the
// library's own reads what the terminal sends, raises a typed Ctrl-C,
// Ctrl-\ or Ctrl-Z at once and keeps every other byte for the next key
// read. The terminal's own signal keys stay off, so a paste still never
// signals.
//
// The thread runs only between TerminalOpen and TerminalClose, in the
// process that opened the terminal, with every signal blocked (the
// program's handlers run in its own thread, as without the watcher). It
// calls only async-signal-safe functions (select, read, write, kill,
// clock_gettime) and touches only memory set up before it started, so a
// fork or a signal can never find it holding a lock. While the console
// reads keys itself the watcher stands still, and it starts reading only
// once the program has kept the keyboard for a moment (30 ms), so the keys
// of a program that is soon back for them never pass through it.
#pragma once

#include "console/vt/key_decoder.h"
#include "console/vt/signal_keys.h"

#include <cstddef>
#include <string_view>

namespace morvane::detail {

// Starts the watcher on `inFd` (a non-blocking descriptor of the terminal
// of our own); false when it cannot run (then keys typed while the program
// works wait for the next key read, as they always did). It starts held:
// TerminalRead alone reads until the console first releases it.
bool StartInputWatch(int inFd, const SignalChars& chars);

// Stops the watcher and wipes what it kept. A forked child forgets the
// watcher (and wipes its copy of what it kept) as the fork returns.
void StopInputWatch();

// The console reads keys from here on: the watcher stands still until the
// next ReleaseInputWatch. Cheap when the watcher was idle.
void HoldInputWatch();

// While held: the next run of kept bytes, oldest first, at most `capacity`
// of them (0: none left). What is not taken before the release stays for
// the next hold. `settleFirst`: what was pending before this run
// had waited its time out before the run arrived, so it settles first.
// `ageMs`: how long ago the newest kept byte arrived (0 once the buffer
// was full: more may have waited in the terminal since).
std::size_t TakeWatchedInput(char* out, std::size_t capacity, bool* settleFirst, int* ageMs);

// While held: whether kept bytes are left to take.
bool WatchedInputLeft();

// What the console leaves undecoded when it hands keys to the program: the
// start of a sequence (`pending`), the decoder's state, the Esc wait, and
// how long ago the last byte arrived.
struct WatchContext {
  std::string_view pending;
  DecoderState decoder;
  int escDelayMs = 0;
  int ageMs = 0;
};

// The console hands keys to the program: the watcher reads on from
// `context` until the next HoldInputWatch.
void ReleaseInputWatch(const WatchContext& context);

// Wakes a watcher that waits for raw mode to come back (after a stop).
// Async-signal-safe.
void WakeInputWatch();

}  // namespace morvane::detail
