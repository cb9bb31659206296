// SPDX-License-Identifier: MIT
// Timing Ctrl-C typed while a host works four seconds after a key.
#include "ctrl_c_step.h"

#include "median.h"
#include "pty_session.h"

#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <thread>

namespace morvane::bench {

namespace {

// One second into the host's four of work; well past the 30 ms after which
// the watcher reads for a program that has not come back for its keys.
constexpr Millis kIntoTheWork(1000);
// Past the end of the work: a Ctrl-C the watcher missed is then read by the
// host's next key read, three seconds late, and shows as such.
constexpr Millis kEndLimit(5000);

std::string HowItEnded(const PtySession& session) {
  if (!session.exited) return "still running 5 s after Ctrl-C";
  int status = session.waitStatus;
  if (WIFSIGNALED(status)) return std::string("ended by signal ") + strsignal(WTERMSIG(status));
  return "exited with status " + std::to_string(WEXITSTATUS(status));
}

// One session: start, first paint, a key, Ctrl-C a second later. The time
// to the end by SIGINT, or nothing with the reason added to `error`.
std::optional<double> OneRun(const std::string& host, std::string& error) {
  PtySession session;
  std::string why;
  if (!StartOnPty(session, host, {}, 25, 80, "xterm-256color", &why)) {
    error += why + "; ";
    return std::nullopt;
  }
  OutputSpan paint = ReadUntilQuiet(session, Millis(100), Millis(5000), Millis(3000));
  if (paint.bytes == 0) {
    error += "no output at start; ";
    EndSession(session, Millis(0));
    return std::nullopt;
  }
  auto keyed = Clock::now();
  WriteAll(session, "k", Millis(1000));
  std::this_thread::sleep_until(keyed + kIntoTheWork);
  auto sent = Clock::now();
  WriteAll(session, "\x03", Millis(1000));
  auto end = WaitForExit(session, kEndLimit);
  std::optional<double> ms;
  if (end && WIFSIGNALED(session.waitStatus) && WTERMSIG(session.waitStatus) == SIGINT) {
    ms = std::chrono::duration<double, std::milli>(*end - sent).count();
  } else {
    error += HowItEnded(session) + "; ";
  }
  EndSession(session, Millis(0));
  return ms;
}

}  // namespace

std::vector<CtrlCFigures> MeasureCtrlCWhileWorking(const std::vector<std::string>& hosts, int runs) {
  std::vector<CtrlCFigures> figures(hosts.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t n = 0; n < hosts.size(); ++n) {
      if (hosts[n].empty()) continue;
      ++figures[n].runs;
      if (auto ms = OneRun(hosts[n], figures[n].error)) figures[n].ms.push_back(*ms);
    }
  }
  for (CtrlCFigures& f : figures) {
    if (f.ms.empty()) continue;
    f.medianMs = Median(f.ms);
    f.worstMs = *std::max_element(f.ms.begin(), f.ms.end());
  }
  return figures;
}

}  // namespace morvane::bench
