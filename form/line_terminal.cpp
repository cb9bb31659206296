// SPDX-License-Identifier: MIT
// The handlers call only async-signal-safe functions (tcsetattr, tcgetpgrp,
// write, sigaction, sigprocmask, raise); what they read is changed only
// with the handled signals held back.
#include "line_terminal.h"

#include "ending_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace morvane::form {

namespace {

int lineFd = -1;
termios found{};   // the caller's settings
termios wanted{};  // the line settings asked for now
volatile sig_atomic_t active = 0;   // between TakeLineTerminal and GiveBackLineTerminal
volatile sig_atomic_t applied = 0;  // the line settings are on the terminal
// Set by a stop through Ctrl-Z: the shell has shown its lines since, and
// after `fg` the prompt goes on a line of its own.
volatile sig_atomic_t stoppedHere = 0;

char prompt[4096];
volatile sig_atomic_t promptLength = 0;

struct Saved {
  int sig;
  struct sigaction old;
};
Saved saved[NSIG + 2];
int savedCount = 0;

termios LineSettings(bool echo) {
  termios t = found;
  t.c_iflag |= ICRNL;
  t.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR);
  t.c_oflag |= OPOST | ONLCR;
  t.c_lflag |= ICANON | ISIG;
  if (echo) {
    t.c_lflag |= ECHO;
  } else {
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    t.c_lflag |= ECHONL;  // the line still ends visibly
  }
  return t;
}

bool InForeground() { return tcgetpgrp(lineFd) == getpgrp(); }

void Apply() {
  if (tcsetattr(lineFd, TCSANOW, &wanted) == 0) applied = 1;
}

void PutBack() {
  if (!applied) return;
  tcsetattr(lineFd, TCSANOW, &found);
  applied = 0;
}

void WriteBytes(const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(lineFd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

// The signals held back for the life of one of these, all but the stops
// for the terminal: a change of settings from the background stops the
// program as usual, until `fg`.
struct HeldBack {
  sigset_t before;
  HeldBack() {
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGTTOU);
    sigdelset(&all, SIGTTIN);
    sigprocmask(SIG_BLOCK, &all, &before);
  }
  ~HeldBack() { sigprocmask(SIG_SETMASK, &before, nullptr); }
  HeldBack(const HeldBack&) = delete;
  HeldBack& operator=(const HeldBack&) = delete;
};

void Install(int sig, void (*handler)(int)) {
  struct sigaction ours {};
  ours.sa_handler = handler;
  sigfillset(&ours.sa_mask);
  ours.sa_flags = 0;  // no SA_RESTART: a wait for input sees the interruption
  sigaction(sig, &ours, nullptr);
}

void OnEnding(int sig) {
  PutBack();
  if (sig == SIGHUP) EndOnHangUp(lineFd);
  EndBySignal(sig);
}

void OnStop(int) {
  int savedErrno = errno;
  PutBack();
  stoppedHere = 1;
  // Stop as the default action would; SIGCONT lets raise() return. (In an
  // orphaned process group the kernel drops the stop.)
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(SIGTSTP);
  sigprocmask(SIG_BLOCK, &only, nullptr);
  Install(SIGTSTP, OnStop);
  if (active && InForeground()) Apply();
  errno = savedErrno;
}

// After a stop the shell may have put its own settings back (bash does):
// ours again, before the prompt shows again.
void OnContinue(int) {
  int savedErrno = errno;
  if (active && InForeground()) {
    Apply();
    if (promptLength > 0) {
      if (!stoppedHere) WriteBytes("\n", 1);
      WriteBytes(prompt, static_cast<std::size_t>(promptLength));
    }
    stoppedHere = 0;
  }
  errno = savedErrno;
}

using Clock = std::chrono::steady_clock;

// Waits until the terminal has input or `timeoutMs` pass (below 0: no
// limit), as poll() would: select(), since macOS's poll() reports terminal
// devices as invalid; poll() for a descriptor past what an fd_set holds.
int WaitReadable(int fd, int timeoutMs) {
  if (fd >= FD_SETSIZE) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs);
  }
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(fd, &readable);
  timeval limit{};
  limit.tv_sec = timeoutMs / 1000;
  limit.tv_usec = static_cast<decltype(limit.tv_usec)>((timeoutMs % 1000) * 1000);
  return select(fd + 1, &readable, nullptr, nullptr, timeoutMs < 0 ? nullptr : &limit);
}

}  // namespace

LineRead ReadTerminalLine(int fd, std::optional<Clock::time_point> deadline, std::string& pending, std::string& line) {
  for (;;) {
    std::size_t end = pending.find('\n');
    if (end != std::string::npos) {
      line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return LineRead::Line;
    }
    int wait = -1;
    if (deadline) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) return LineRead::Late;
      wait = static_cast<int>(left);
    }
    int ready = WaitReadable(fd, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return LineRead::Lost;
    if (ready == 0) return LineRead::Late;
    char buf[1024];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return LineRead::Lost;
    if (n == 0) {
      // End of input: Ctrl-D, or a terminal that hung up.
      if (TerminalGone(fd)) return LineRead::Lost;
      if (pending.empty()) return LineRead::End;
      line.swap(pending);  // Ctrl-D ends a started line too
      pending.clear();
      return LineRead::Line;
    }
    pending.append(buf, static_cast<std::size_t>(n));
  }
}

void TakeLineTerminal(int fd) {
  HeldBack held;
  lineFd = fd;
  tcgetattr(fd, &found);
  wanted = LineSettings(true);
  promptLength = 0;
  stoppedHere = 0;
  active = 1;
  savedCount = 0;
  // An ignored signal stays ignored (nohup, a background job's Ctrl-C);
  // the others are ours until the form ends (a handler of the program's
  // own, such as its hang-up handler, comes back then).
  auto take = [](int sig, void (*handler)(int)) {
    Saved& s = saved[savedCount];
    if (sigaction(sig, nullptr, &s.old) != 0) return;
    bool ignored = !(s.old.sa_flags & SA_SIGINFO) && s.old.sa_handler == SIG_IGN;
    if (ignored && sig != SIGCONT) return;
    s.sig = sig;
    ++savedCount;
    Install(sig, handler);
  };
  int ending[NSIG];
  int count = EndingSignals(ending);
  for (int i = 0; i < count; ++i) take(ending[i], OnEnding);
  take(SIGTSTP, OnStop);
  take(SIGCONT, OnContinue);
  Apply();
}

void SetLineEcho(bool echo) {
  HeldBack held;
  wanted = LineSettings(echo);
  Apply();
}

void SetResumePrompt(std::string_view text) {
  HeldBack held;
  std::size_t size = std::min(text.size(), sizeof prompt);
  if (size > 0) std::memcpy(prompt, text.data(), size);  // an empty view's data may be null
  promptLength = static_cast<sig_atomic_t>(size);
}

void ShowPrompt(std::string_view text) {
  HeldBack held;
  WriteBytes(text.data(), text.size());
  SetResumePrompt(text);
}

void GiveBackLineTerminal() {
  HeldBack held;
  active = 0;
  promptLength = 0;
  PutBack();
  for (int i = 0; i < savedCount; ++i) sigaction(saved[i].sig, &saved[i].old, nullptr);
  savedCount = 0;
}

}  // namespace morvane::form
