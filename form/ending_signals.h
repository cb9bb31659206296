// SPDX-License-Identifier: MIT
// How morvane-form ends on a signal: as any command would, by the signal
// itself, with the check that runs killed first (it runs in a session of
// its own, so the signal does not reach it), and a hang-up that took the
// terminal away as "the terminal was lost" (status 4). Everything here is
// safe in a signal handler.
#pragma once

#include <signal.h>

namespace morvane::form {

// What status 4 says on standard error, after "morvane-form: ".
inline constexpr char kInputLostMessage[] = "the terminal was lost";

// The signals whose default action ends the program, so that a handler
// can give the terminal back first: the ending ones (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT), the faults, and the quiet ones (SIGALRM, SIGUSR1,
// SIGPIPE, the real-time signals, ...). Fills `out` (room for NSIG) and
// returns how many.
int EndingSignals(int* out);

// Whether the terminal `fd` has hung up or closed (its other side is gone).
bool TerminalGone(int fd);

// Kills the running check, then ends the program by `sig` as its default
// action would, at once.
void EndBySignal(int sig);

// The same for a handler the console calls: the signal goes back to its
// default and is raised while still held back, so that it ends the program
// once the handler returns, after the console has given the terminal back.
void EndBySignalOnReturn(int sig);

// Says "the terminal was lost" on standard error and exits with status 4.
[[noreturn]] void EndInputLost();

// A hang-up: status 4 when the terminal `fd` is gone with it; otherwise
// (a `kill -HUP` with the terminal still there) the program ends by SIGHUP
// like any other signal.
void EndOnHangUp(int fd);
void EndOnHangUpOnReturn(int fd);

}  // namespace morvane::form
