// SPDX-License-Identifier: MIT
// Ending on a signal as any command would, the running check killed first.
#include "ending_signals.h"

#include "field_checks.h"
#include "form_def.h"

#include <poll.h>
#include <unistd.h>

namespace morvane::form {

int EndingSignals(int* out) {
  static constexpr int kFixed[] = {
      SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGSEGV, SIGSYS,
      SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
#ifdef SIGPOLL
      SIGPOLL,
#endif
#ifdef SIGPWR
      SIGPWR,
#endif
#ifdef SIGSTKFLT
      SIGSTKFLT,
#endif
  };
  int count = 0;
  for (int sig : kFixed) out[count++] = sig;
#ifdef SIGRTMIN
  // SIGRTMIN may be a function call in the C library, so these signals cannot stand in the
  // constexpr table. The test against NSIG keeps the writes within the caller's array.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && count < NSIG; ++sig) out[count++] = sig;
#endif
  return count;
}

bool TerminalGone(int fd) {
  pollfd p{fd, POLLIN, 0};
  // A timeout of 0 makes poll answer at once. The three flags are reported without being asked
  // for; POLLNVAL is the case of a descriptor already closed.
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

namespace {

void DefaultAndRaise(int sig) {
  // This comes before raise, which does not return when the signal is not blocked; the check would
  // then outlive the form.
  KillRunningCheck();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
}

}  // namespace

void EndBySignal(int sig) {
  // Held back while its handler runs: let through, it ends the program now.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  DefaultAndRaise(sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

void EndBySignalOnReturn(int sig) { DefaultAndRaise(sig); }

void EndInputLost() {
  KillRunningCheck();
  constexpr char kLine[] = "morvane-form: the terminal was lost\n";
  // write and _exit may be called in a signal handler; stdio and exit may not. The size less one
  // leaves out the closing NUL.
  ssize_t ignored = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  (void)ignored;
  _exit(kExitInputLost);
}

void EndOnHangUp(int fd) {
  // EndInputLost does not return, so SIGHUP is raised only while the terminal is still there.
  if (TerminalGone(fd)) EndInputLost();
  EndBySignal(SIGHUP);
}

void EndOnHangUpOnReturn(int fd) {
  if (TerminalGone(fd)) EndInputLost();
  EndBySignalOnReturn(SIGHUP);
}

}  // namespace morvane::form
