// SPDX-License-Identifier: MIT
// Pseudo-terminal sessions: start, feed, read with timestamps, and end.
#include "pty_session.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace morvane::bench {

namespace {

// Programs still running, so that an exit path or a signal can end them.
constexpr int kMaxSessions = 8;
// A slot of 0 is free. StartOnPty fills slots through Remember, and a slot is cleared once its
// program has been reaped.
volatile pid_t livePids[kMaxSessions] = {};

void Remember(pid_t pid) {
  for (auto& slot : livePids) {
    if (slot == 0) {
      slot = pid;
      return;
    }
  }
}

// Must follow the reaping of a program: the kernel may then give the same number to another
// process, which EndAllSessions would otherwise kill.
void Forget(pid_t pid) {
  for (auto& slot : livePids) {
    if (slot == pid) slot = 0;
  }
}

// Reaps the program if it has ended.
void CheckExited(PtySession& session) {
  // A reaped pid must not be waited for again, so the first status collected is the one kept.
  if (session.exited || session.pid <= 0) return;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the program still runs, so only a match with the pid
  // means it has ended.
  if (waitpid(session.pid, &status, WNOHANG) == session.pid) {
    session.exited = true;
    session.waitStatus = status;
    Forget(session.pid);
  }
}

// The replies a terminal gives to the queries a program may send at start.
void AnswerQueries(PtySession& session, std::size_t scanFrom) {
  // Look a little before the new bytes: a query may straddle two reads.
  std::size_t from = scanFrom >= 4 ? scanFrom - 4 : 0;
  std::string_view fresh = std::string_view(session.output).substr(from);
  struct Query {
    std::string_view asked;
    std::string_view reply;
  };
  static constexpr Query kQueries[] = {
      {"\x1b[6n", "\x1b[1;1R"},        // cursor position report
      {"\x1b[c", "\x1b[?62;22c"},      // primary device attributes
      {"\x1b[0c", "\x1b[?62;22c"},
      {"\x1b[>c", "\x1b[>41;380;0c"},  // secondary device attributes
  };
  for (const Query& q : kQueries) {
    for (std::size_t at = fresh.find(q.asked); at != std::string_view::npos;
         at = fresh.find(q.asked, at + 1)) {
      // Skips a match that lies wholly in the old bytes. With scanFrom 10 the search starts at 6:
      // a four-byte query at 6 ends at 10 and was answered on the last read, while one at 7 ends
      // at 11, has a new byte in it and is answered now.
      if (from + at + q.asked.size() <= scanFrom) continue;  // answered before
      // What is written to the master side reaches the program as typed input.
      [[maybe_unused]] ssize_t n = write(session.master, q.reply.data(), q.reply.size());
    }
  }
}

// Reads whatever is available now into the session and `span`.
// False once the program's side is gone.
bool ReadAvailable(PtySession& session, OutputSpan& span) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(session.master, buf, sizeof buf);
    if (n > 0) {
      auto now = Clock::now();
      if (!span.first) span.first = now;
      span.last = now;
      span.bytes += static_cast<std::size_t>(n);
      span.text.append(buf, static_cast<std::size_t>(n));
      std::size_t before = session.output.size();
      session.output.append(buf, static_cast<std::size_t>(n));
      AnswerQueries(session, before);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The normal way out, once the terminal is drained. It depends on the O_NONBLOCK set in
    // StartOnPty; without it the read would block here.
    if (n < 0 && errno == EAGAIN) return true;
    CheckExited(session);
    return false;  // EIO: the program closed its terminal
  }
}

// Rounds up, so 0.3 ms left becomes a wait of 1 ms and not a busy loop of zero waits. A passed
// deadline gives 0, because poll takes a negative timeout as no limit.
int MillisLeft(Clock::time_point deadline) {
  auto left = std::chrono::ceil<Millis>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

// True means that the fork succeeded. If execv then fails, that shows only later, as exit status
// 127. The session is replaced only on success.
bool StartOnPty(PtySession& session, const std::string& path, const std::vector<std::string>& args,
                int rows, int cols, const std::string& term, std::string* error,
                const std::vector<std::string>& env) {
  // Checked before the fork, while the reason can still be handed back through `error`.
  if (access(path.c_str(), X_OK) != 0) {
    if (error) *error = "cannot run " + path + ": " + std::strerror(errno);
    return false;
  }
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    if (error) *error = std::string("forkpty: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    setenv("TERM", term.c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    // Let the size come from the terminal and the Esc wait be each
    // program's own default.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    unsetenv("ESCDELAY");
    unsetenv("TMUX");
    unsetenv("STY");
    for (const char* name : {"COLORTERM", "NO_COLOR", "MORVANE_COLORS"}) unsetenv(name);
    // Applied after the removals above, so a caller can set one of those variables again. The
    // split is at the first '=': "A=b=c" sets A to "b=c".
    for (const std::string& assignment : env) {
      std::size_t eq = assignment.find('=');
      setenv(assignment.substr(0, eq).c_str(), assignment.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // Unlike exit, _exit does not run the exit handlers or flush the stdio buffers copied from the
    // parent.
    _exit(127);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  session = PtySession{};
  session.pid = pid;
  session.master = master;
  Remember(pid);
  return true;
}

// Ends after `quiet` without output, or at `limit`. The first wait may be longer: with quiet 50,
// firstWait 200 and output at 120 ms, the end moves from 200 to 170 ms.
OutputSpan ReadUntilQuiet(PtySession& session, Millis quiet, Millis limit, Millis firstWait) {
  OutputSpan span;
  auto deadline = Clock::now() + limit;
  auto quietUntil = Clock::now() + std::max(quiet, firstWait);
  while (session.master >= 0) {
    int wait = std::min(MillisLeft(quietUntil), MillisLeft(deadline));
    pollfd pfd{session.master, POLLIN, 0};
    int ready = poll(&pfd, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0) {
      std::size_t before = span.bytes;
      bool open = ReadAvailable(session, span);
      if (span.bytes > before) quietUntil = *span.last + quiet;
      if (!open) break;
    }
    auto now = Clock::now();
    if (now >= deadline) {
      // Reaching the limit counts as a timeout only if the quiet period was still running.
      span.timedOut = now < quietUntil;
      break;
    }
    if (now >= quietUntil) break;
  }
  return span;
}

// Retries the non-blocking read without sleeping in poll, so the first timestamp carries no
// wake-up delay, at the price of a busy CPU.
OutputSpan ReadFirstBySpinning(PtySession& session, Millis quiet, Millis limit) {
  OutputSpan span;
  auto deadline = Clock::now() + limit;
  while (session.master >= 0 && span.bytes == 0 && Clock::now() < deadline) {
    if (!ReadAvailable(session, span)) return span;
  }
  if (span.bytes == 0) {
    span.timedOut = true;
    return span;
  }
  // This second phase gets a full `limit` of its own; `first` stays as the spinning read set it.
  OutputSpan rest = ReadUntilQuiet(session, quiet, limit);
  span.bytes += rest.bytes;
  span.text += rest.text;
  if (rest.last) span.last = rest.last;
  span.timedOut = rest.timedOut;
  return span;
}

OutputSpan WriteAll(PtySession& session, std::string_view bytes, Millis limit) {
  OutputSpan span;
  auto deadline = Clock::now() + limit;
  while (!bytes.empty() && session.master >= 0) {
    ssize_t n = write(session.master, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    if (Clock::now() >= deadline) {
      span.timedOut = true;
      break;
    }
    // The input is full: take the program's output while it reads.
    pollfd pfd{session.master, POLLIN | POLLOUT, 0};
    // A program blocked on writing its output would not get round to reading its input, so both
    // sides would wait. Output taken here is returned in the span.
    if (poll(&pfd, 1, MillisLeft(deadline)) > 0 && (pfd.revents & (POLLIN | POLLHUP))) {
      if (!ReadAvailable(session, span)) break;
    }
  }
  return span;
}

// The time returned is when the exit was noticed, at a check made about every 0.1 ms. The check
// comes before the deadline test, so even a zero limit looks once.
std::optional<Clock::time_point> WaitForExit(PtySession& session, Millis limit) {
  auto deadline = Clock::now() + limit;
  OutputSpan ignored;
  for (;;) {
    CheckExited(session);
    if (session.exited) return Clock::now();
    if (Clock::now() >= deadline) return std::nullopt;
    // What it writes on its way out (the terminal put back) must not fill
    // the terminal and hold it up.
    if (session.master >= 0) ReadAvailable(session, ignored);
    timespec pause{0, 100'000};
    nanosleep(&pause, nullptr);
  }
}

// Escalates: `grace` to end unaided, then up to 500 ms after SIGTERM and again after SIGKILL, then
// a blocking wait. A second call does nothing, since `exited` is set and `master` is -1.
void EndSession(PtySession& session, Millis grace) {
  if (session.pid > 0) {
    auto deadline = Clock::now() + grace;
    OutputSpan ignored;
    while (!session.exited && Clock::now() < deadline) {
      if (session.master >= 0) ReadAvailable(session, ignored);
      CheckExited(session);
      if (!session.exited) std::this_thread::sleep_for(Millis(5));
    }
    for (int sig : {SIGTERM, SIGKILL}) {
      if (session.exited) break;
      kill(session.pid, sig);
      auto give = Clock::now() + Millis(500);
      while (!session.exited && Clock::now() < give) {
        CheckExited(session);
        if (!session.exited) std::this_thread::sleep_for(Millis(5));
      }
    }
    if (!session.exited) {
      waitpid(session.pid, &session.waitStatus, 0);
      session.exited = true;
      Forget(session.pid);
    }
  }
  if (session.master >= 0) close(session.master);
  session.master = -1;
}

// Kills at once, with no grace, and reaps each program. It works from the table alone, so
// PtySession objects keep their old state and their master descriptors stay open.
void EndAllSessions() {
  for (auto& slot : livePids) {
    pid_t pid = slot;
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      slot = 0;
    }
  }
}

}  // namespace morvane::bench
