// SPDX-License-Identifier: MIT
// The line mode's terminal on POSIX: termios for echo, select() for the
// deadline, the settings put back by the ending signals' handlers while
// echo is off.
#include "line_input.h"

#include "field_checks.h"

#include <poll.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace morvane::form {

namespace {

using Clock = std::chrono::steady_clock;

// The terminal as found, put back by the handlers while echo is off.
termios found{};
volatile sig_atomic_t echoOff = 0;
int lineTty = -1;

void RestoreEcho() {
  if (echoOff) tcsetattr(lineTty, TCSANOW, &found);
}

void OnEndingWhileHidden(int sig) {
  KillRunningCheck();
  RestoreEcho();
  signal(sig, SIG_DFL);
  raise(sig);
}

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

void TakeLineInput(int fd) {
  lineTty = fd;
  tcgetattr(fd, &found);
  for (int sig : {SIGINT, SIGTERM, SIGQUIT}) signal(sig, OnEndingWhileHidden);
}

void SetLineInputEcho(bool on) {
  termios quiet = found;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ECHONL;  // the line still ends visibly
  echoOff = on ? 0 : 1;
  tcsetattr(lineTty, TCSANOW, on ? &found : &quiet);
}

LineRead ReadInputLine(int fd, std::optional<Clock::time_point> deadline, std::string& line) {
  line.clear();
  for (;;) {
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
    if (n == 0) return line.empty() ? LineRead::End : LineRead::Line;  // Ctrl-D ends a started line too
    line.append(buf, static_cast<std::size_t>(n));
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return LineRead::Line;
    }
  }
}

void GiveBackLineInput(int fd) {
  tcflush(fd, TCIFLUSH);
  for (int sig : {SIGINT, SIGTERM, SIGQUIT}) signal(sig, SIG_DFL);
}

}  // namespace morvane::form
