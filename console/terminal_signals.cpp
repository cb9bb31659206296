// Signal handlers that give the terminal back on every way out.
//
// Ending signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT and the faults SIGSEGV,
// SIGABRT, SIGFPE, SIGBUS): restore the terminal, then do what the host had
// set up: die of the signal as by default, or run the host's handler (and
// take the terminal back if the program goes on). A signal the host ignores
// is left ignored.
// SIGTSTP (Ctrl-Z): restore the terminal, stop; once continued and in the
// foreground, raw mode and our modes again and a full repaint.
// SIGCONT and SIGWINCH: ask for a full repaint and wake the reader; the
// host's handlers still run.
//
// Handlers run with every other signal held back, and call only the
// async-signal-safe helpers of terminal_state.h plus sigaction(),
// sigprocmask() and raise().
#include "terminal_state.h"

#include <cerrno>

namespace morvane::detail {

namespace {

enum class Kind { Ending, Stop, Continue, Resize };

struct Hook {
  int sig;
  Kind kind;
  struct sigaction old;
  bool installed;
};

Hook hooks[] = {
    {SIGINT, Kind::Ending, {}, false},    {SIGTERM, Kind::Ending, {}, false},
    {SIGHUP, Kind::Ending, {}, false},    {SIGQUIT, Kind::Ending, {}, false},
    {SIGSEGV, Kind::Ending, {}, false},   {SIGABRT, Kind::Ending, {}, false},
    {SIGFPE, Kind::Ending, {}, false},    {SIGBUS, Kind::Ending, {}, false},
    {SIGTSTP, Kind::Stop, {}, false},     {SIGCONT, Kind::Continue, {}, false},
    {SIGWINCH, Kind::Resize, {}, false},
};

const Hook* FindHook(int sig) {
  for (const Hook& hook : hooks) {
    if (hook.sig == sig) return &hook;
  }
  return nullptr;
}

bool IsIgnored(const struct sigaction& action) {
  return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

bool IsHostHandler(const struct sigaction& action) {
  if (action.sa_flags & SA_SIGINFO) return action.sa_sigaction != nullptr;
  return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

void CallHost(const struct sigaction& action, int sig, siginfo_t* info, void* context) {
  if (action.sa_flags & SA_SIGINFO) {
    action.sa_sigaction(sig, info, context);
  } else {
    action.sa_handler(sig);
  }
}

void SetDefault(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
}

// Gives the terminal back before the program leaves it to others.
void GiveBack() {
  if (!terminalShared.raw) return;
  RestoreTerminalNow();
  terminalShared.suspended = 1;
}

void OnEnding(int sig, siginfo_t* info, void* context) {
  int savedErrno = errno;
  const Hook* hook = FindHook(sig);
  GiveBack();
  if (hook && IsHostHandler(hook->old)) {
    CallHost(hook->old, sig, info, context);
    ResumeIfForeground();  // the host's handler let the program go on
  } else {
    // Die of the signal as without us: it is held back while this handler
    // runs, so the raised copy ends the process as soon as we return.
    SetDefault(sig);
    raise(sig);
  }
  errno = savedErrno;
}

// Whatever ran while we were stopped, or the new size, may have left the
// screen in any state: it is painted afresh.
void OnContinueOrResize(int sig, siginfo_t* info, void* context) {
  int savedErrno = errno;
  terminalShared.repaint = 1;
  if (sig == SIGCONT) ResumeIfForeground();
  WakeReader();
  const Hook* hook = FindHook(sig);
  if (hook && IsHostHandler(hook->old)) CallHost(hook->old, sig, info, context);
  errno = savedErrno;
}

void OnStop(int sig, siginfo_t* info, void* context);

struct sigaction OurAction(Kind kind) {
  struct sigaction ours {};
  sigfillset(&ours.sa_mask);
  ours.sa_flags = SA_SIGINFO | SA_RESTART;
  switch (kind) {
    case Kind::Ending:
      ours.sa_sigaction = OnEnding;
      break;
    case Kind::Stop:
      ours.sa_sigaction = OnStop;
      break;
    case Kind::Continue:
    case Kind::Resize:
      ours.sa_sigaction = OnContinueOrResize;
      break;
  }
  return ours;
}

void OnStop(int sig, siginfo_t* info, void* context) {
  int savedErrno = errno;
  const Hook* hook = FindHook(sig);
  GiveBack();
  if (hook && IsHostHandler(hook->old)) {
    CallHost(hook->old, sig, info, context);
  } else {
    // Stop here as the default action would; SIGCONT lets raise() return.
    SetDefault(SIGTSTP);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(SIGTSTP);
    sigprocmask(SIG_BLOCK, &only, nullptr);
    struct sigaction ours = OurAction(Kind::Stop);
    sigaction(SIGTSTP, &ours, nullptr);
  }
  ResumeIfForeground();
  errno = savedErrno;
}

}  // namespace

void InstallSignalHandlers() {
  for (Hook& hook : hooks) {
    hook.installed = false;
    struct sigaction current {};
    if (sigaction(hook.sig, nullptr, &current) != 0) continue;
    // A host that ignores Ctrl-C or Ctrl-Z (a background job of a
    // non-interactive shell, nohup) keeps it ignored.
    bool mayBeIgnored = hook.kind == Kind::Ending || hook.kind == Kind::Stop;
    if (mayBeIgnored && IsIgnored(current)) continue;
    hook.old = current;
    struct sigaction ours = OurAction(hook.kind);
    hook.installed = sigaction(hook.sig, &ours, nullptr) == 0;
  }
}

void RemoveSignalHandlers() {
  for (Hook& hook : hooks) {
    if (!hook.installed) continue;
    sigaction(hook.sig, &hook.old, nullptr);
    hook.installed = false;
  }
}

void BlockHandledSignals(sigset_t* previous) {
  sigset_t set;
  sigemptyset(&set);
  for (const Hook& hook : hooks) sigaddset(&set, hook.sig);
  sigprocmask(SIG_BLOCK, &set, previous);
}

void UnblockHandledSignals(const sigset_t* previous) {
  sigprocmask(SIG_SETMASK, previous, nullptr);
}

}  // namespace morvane::detail
