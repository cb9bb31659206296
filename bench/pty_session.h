// SPDX-License-Identifier: MIT
// One program running on a pseudo-terminal of its own, driven like a user
// at a keyboard: bytes in, screen bytes out, each with the time it arrived.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::bench {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

struct PtySession {
  pid_t pid = -1;
  int master = -1;       // our side of the pseudo-terminal
  std::string output;    // every byte the program has written so far
  bool exited = false;   // the program has ended (and been reaped)
  int waitStatus = 0;    // how it ended, as waitpid tells it, once exited
};

// What a read or write call saw come out of the program.
struct OutputSpan {
  std::size_t bytes = 0;
  std::string text;                      // those bytes
  std::optional<Clock::time_point> first;  // arrival of the first of them
  std::optional<Clock::time_point> last;   // arrival of the last of them
  bool timedOut = false;                 // the limit ran out before output went quiet
};

// Starts `path` with `args` on a new pseudo-terminal of `rows` by `cols`
// with TERM set to `term`, LC_ALL=C.UTF-8, no colour settings
// (COLORTERM, NO_COLOR, MORVANE_COLORS) and then the "NAME=value"
// assignments of `env`. False, with a reason, if it could not be started.
bool StartOnPty(PtySession& session, const std::string& path, const std::vector<std::string>& args,
                int rows, int cols, const std::string& term, std::string* error,
                const std::vector<std::string>& env = {});

// Reads what the program writes until nothing has come for `quiet`, or
// `limit` has passed since the call. Until the first byte the wait is
// `firstWait` instead of `quiet` (for an effect that comes late, such as
// Esc behind a timeout). Answers the terminal queries a real terminal would
// answer (cursor position, device attributes).
OutputSpan ReadUntilQuiet(PtySession& session, Millis quiet, Millis limit,
                          Millis firstWait = Millis(0));

// Waits for the first byte the program writes by reading without pause
// (so that no wake-up of ours is in the time), then reads the rest until
// nothing has come for `quiet`. Gives up after `limit`.
OutputSpan ReadFirstBySpinning(PtySession& session, Millis quiet, Millis limit);

// Writes all of `bytes` to the program's input, reading its output while
// the input is full so that neither side blocks. Output read meanwhile is
// returned. Gives up after `limit`.
OutputSpan WriteAll(PtySession& session, std::string_view bytes, Millis limit);

// Waits at most `limit` for the program to end by itself, reading its
// output meanwhile, and reaps it. Looks every 0.1 ms, so the time it returns
// (when the end was seen) is that close to the end. Nothing if it still runs.
std::optional<Clock::time_point> WaitForExit(PtySession& session, Millis limit);

// Ends the program: waits up to `grace` for it to exit by itself, then
// SIGTERM, then SIGKILL. Always reaps it and closes the pseudo-terminal.
void EndSession(PtySession& session, Millis grace);

// Ends every session still running (for exit paths and signals).
void EndAllSessions();

}  // namespace morvane::bench
