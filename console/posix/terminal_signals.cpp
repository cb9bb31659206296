// SPDX-License-Identifier: MIT
// Signal handlers that give the terminal back on every way out.
//
// Ending signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) and the faults (SIGSEGV,
// SIGABRT, SIGFPE, SIGBUS, SIGILL, SIGTRAP, SIGSYS): do what the host had
// set up. At the default, restore the terminal and die of the signal. A
// host's handler runs after the restore (and the terminal is taken back if
// the program goes on); where the host asked for it, a handler of an ending
// signal that is no fault runs with the terminal left raw instead, and it
// is restored only if the program ends or stops after it. A signal the host
// ignores is left ignored.
// Every other signal whose default action ends the process (SIGALRM,
// SIGUSR1, SIGUSR2, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, and
// where the system has them SIGPOLL, SIGPWR, SIGSTKFLT and the real-time
// signals) is taken only while it has that default: restore, then die of
// it. A host's own handler for one of these (a timer, a profiler, a notice)
// is left in place untouched, so that it does not cost a restore and a
// repaint each time it runs.
// SIGTSTP (Ctrl-Z): restore the terminal, stop; once continued and in the
// foreground, raw mode and our modes again and a full repaint. Without a
// controlling terminal no stop can happen (the kernel drops it, and no shell
// could continue it): the terminal is kept and editing goes on.
// SIGCONT and SIGWINCH: ask for a full repaint and wake the reader; the
// host's handlers still run.
//
// The ending handlers run on an alternate signal stack of their own (unless
// the host has set one up), so that a stack overflow restores too.
//
// In a forked child the handlers leave the terminal alone: it belongs to
// the process that opened it.
//
// Handlers run with every other signal held back, and call only the
// async-signal-safe helpers of terminal_state.h plus sigaction(),
// sigprocmask(), sigpending(), sigaltstack() and raise().
#include "console/posix/terminal_state.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace morvane::detail {

namespace {

enum class Kind {
  Ending,  // chained to the host's handler
  Quiet,   // taken only while at its default
  Stop,
  Continue,
  Resize,
};

struct Hook {
  int sig;
  Kind kind;
  struct sigaction old;
  bool installed;
};

struct FixedHook {
  int sig;
  Kind kind;
};

constexpr FixedHook kFixedHooks[] = {
    {SIGINT, Kind::Ending},    {SIGTERM, Kind::Ending}, {SIGHUP, Kind::Ending},   {SIGQUIT, Kind::Ending},
    {SIGSEGV, Kind::Ending},   {SIGABRT, Kind::Ending}, {SIGFPE, Kind::Ending},   {SIGBUS, Kind::Ending},
    {SIGILL, Kind::Ending},    {SIGTRAP, Kind::Ending}, {SIGSYS, Kind::Ending},   {SIGALRM, Kind::Quiet},
    {SIGUSR1, Kind::Quiet},    {SIGUSR2, Kind::Quiet},  {SIGPIPE, Kind::Quiet},   {SIGXCPU, Kind::Quiet},
    {SIGXFSZ, Kind::Quiet},    {SIGVTALRM, Kind::Quiet}, {SIGPROF, Kind::Quiet},
// Each of these where the system has it.
#ifdef SIGPOLL
    {SIGPOLL, Kind::Quiet},
#endif
#ifdef SIGPWR
    {SIGPWR, Kind::Quiet},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, Kind::Quiet},
#endif
    {SIGTSTP, Kind::Stop},     {SIGCONT, Kind::Continue}, {SIGWINCH, Kind::Resize},
};

// The fixed hooks and the real-time signals, filled in once.
constexpr int kMaxHooks = 96;
Hook hooks[kMaxHooks];
int hookCount = 0;

void FillHooks() {
  if (hookCount > 0) return;
  for (const FixedHook& fixed : kFixedHooks) hooks[hookCount++] = Hook{fixed.sig, fixed.kind, {}, false};
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && hookCount < kMaxHooks; ++sig) {
    hooks[hookCount++] = Hook{sig, Kind::Quiet, {}, false};
  }
#endif
}

const Hook* FindHook(int sig) {
  for (int i = 0; i < hookCount; ++i) {
    if (hooks[i].sig == sig) return &hooks[i];
  }
  return nullptr;
}

bool IsIgnored(const struct sigaction& action) {
  return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

bool IsDefault(const struct sigaction& action) {
  return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_DFL;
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

// Gives the terminal back before the program leaves it to others, never
// waiting long on a terminal that does not read.
void GiveBack() {
  if (!terminalShared.raw || !OwnsTerminal()) return;
  RestoreTerminalNow(true);
  terminalShared.suspended = 1;
}

// Whether the process has a controlling terminal at all: without one there
// is no job control, and a stop could never be continued by a shell.
bool HasControllingTerminal() {
  int fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool IsFault(int sig) {
  return sig == SIGSEGV || sig == SIGABRT || sig == SIGFPE || sig == SIGBUS || sig == SIGILL ||
         sig == SIGTRAP || sig == SIGSYS;
}

// Whether a signal now pending will end or stop the program as soon as the
// handler returns: one at its default action that does either (the host's
// handler set the default back and raised it again, say).
bool EndsOrStopsOnReturn() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig == SIGCHLD || sig == SIGCONT || sig == SIGURG || sig == SIGWINCH) continue;  // ignored by default
    if (sigismember(&pending, sig) != 1) continue;
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) == 0 && IsDefault(now)) return true;
  }
  return false;
}

// The host's handler of an ending signal that is no fault runs with the
// terminal as it is, raw and silent: keys typed meanwhile wait for the
// console (a pasted Ctrl-C among them stays a key), and nothing is echoed.
// The terminal is given back only if the program ends or stops after all:
// exit() from the handler restores at exit, a signal left pending at its
// default is seen here. What the handler wrote is painted over.
void RunHostHandlerKeepingTheTerminal(const struct sigaction& host, int sig, siginfo_t* info, void* context) {
  CallHost(host, sig, info, context);
  if (EndsOrStopsOnReturn()) {
    GiveBack();
    return;
  }
  if (terminalShared.raw.load() && OwnsTerminal()) terminalShared.repaint = 1;
}

void OnEnding(int sig, siginfo_t* info, void* context) {
  int savedErrno = errno;
  const Hook* hook = FindHook(sig);
  if (hook && IsHostHandler(hook->old) && !IsFault(sig) && terminalShared.keepForHostHandlers) {
    RunHostHandlerKeepingTheTerminal(hook->old, sig, info, context);
  } else if (hook && IsHostHandler(hook->old)) {
    // A handler that may end the program within itself (a fault's handler
    // reports and ends it, by _exit() too) finds the terminal given back.
    GiveBack();
    CallHost(hook->old, sig, info, context);
    ResumeIfForeground();  // the host's handler let the program go on
  } else {
    GiveBack();
    // Die of the signal as without us: it is held back while this handler
    // runs, so the raised copy ends the process as soon as we return (a
    // fault that recurs at once does the same).
    SetDefault(sig);
    raise(sig);
  }
  errno = savedErrno;
}

// Whatever ran while we were stopped, or the new size, may have left the
// screen in any state: it is painted afresh.
void OnContinueOrResize(int sig, siginfo_t* info, void* context) {
  int savedErrno = errno;
  if (OwnsTerminal()) {
    terminalShared.repaint = 1;
    if (sig == SIGCONT) ResumeIfForeground();
    WakeReader();
  }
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
    case Kind::Quiet:
      ours.sa_sigaction = OnEnding;
      ours.sa_flags |= SA_ONSTACK;
      break;
    case Kind::Stop:
      ours.sa_sigaction = OnStop;
      break;
    case Kind::Continue:
      // Without a non-blocking descriptor of its own, a read stopped in the
      // background would block again after `fg`: it is cut short instead.
      if (terminalShared.inQuick < 0) ours.sa_flags &= ~SA_RESTART;
      ours.sa_sigaction = OnContinueOrResize;
      break;
    case Kind::Resize:
      ours.sa_sigaction = OnContinueOrResize;
      break;
  }
  return ours;
}

bool IsOurs(const struct sigaction& action) {
  if (!(action.sa_flags & SA_SIGINFO)) return false;
  return action.sa_sigaction == OnEnding || action.sa_sigaction == OnStop ||
         action.sa_sigaction == OnContinueOrResize;
}

void OnStop(int sig, siginfo_t* info, void* context) {
  int savedErrno = errno;
  const Hook* hook = FindHook(sig);
  if (hook && IsHostHandler(hook->old)) {
    GiveBack();
    CallHost(hook->old, sig, info, context);
  } else if (HasControllingTerminal()) {
    GiveBack();
    // Stop here as the default action would; SIGCONT lets raise() return.
    // (In an orphaned process group the kernel drops the stop, and the
    // terminal is taken again at once.)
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

// ---- The alternate signal stack ------------------------------------------

constexpr std::size_t kAltStackBytes = 256 * 1024;
void* altStack = nullptr;  // kept for the program's life once made
std::size_t altStackSize = 0;
bool altStackInstalled = false;

void InstallAltStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;  // the host's
  if (!altStack) {
    std::size_t size = std::max<std::size_t>(kAltStackBytes, static_cast<std::size_t>(SIGSTKSZ));
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return;
    altStack = mapped;
    altStackSize = size;
  }
  stack_t ours{};
  ours.ss_sp = altStack;
  ours.ss_size = altStackSize;
  ours.ss_flags = 0;
  altStackInstalled = sigaltstack(&ours, nullptr) == 0;
}

void RemoveAltStack() {
  if (!altStackInstalled) return;
  altStackInstalled = false;
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || current.ss_sp != altStack) return;  // the host replaced it
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  sigaltstack(&off, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  FillHooks();
  InstallAltStack();
  for (int i = 0; i < hookCount; ++i) {
    Hook& hook = hooks[i];
    hook.installed = false;
    struct sigaction current {};
    if (sigaction(hook.sig, nullptr, &current) != 0) continue;
    // A host that ignores Ctrl-C or Ctrl-Z (a background job of a
    // non-interactive shell, nohup) keeps it ignored.
    bool mayBeIgnored = hook.kind == Kind::Ending || hook.kind == Kind::Stop;
    if (mayBeIgnored && IsIgnored(current)) continue;
    if (hook.kind == Kind::Quiet && !IsDefault(current)) continue;
    hook.old = current;
    struct sigaction ours = OurAction(hook.kind);
    hook.installed = sigaction(hook.sig, &ours, nullptr) == 0;
  }
}

// The host's own settings come back, except where the host has set a new
// one since: that stays.
void RemoveSignalHandlers() {
  for (int i = 0; i < hookCount; ++i) {
    Hook& hook = hooks[i];
    if (!hook.installed) continue;
    hook.installed = false;
    struct sigaction current {};
    if (sigaction(hook.sig, nullptr, &current) == 0 && !IsOurs(current)) continue;
    sigaction(hook.sig, &hook.old, nullptr);
  }
  RemoveAltStack();
}

void BlockHandledSignals(sigset_t* previous) {
  FillHooks();
  sigset_t set;
  sigemptyset(&set);
  for (int i = 0; i < hookCount; ++i) sigaddset(&set, hooks[i].sig);
  sigprocmask(SIG_BLOCK, &set, previous);
}

void UnblockHandledSignals(const sigset_t* previous) {
  sigprocmask(SIG_SETMASK, previous, nullptr);
}

}  // namespace morvane::detail
