// SPDX-License-Identifier: MIT
// A field's --match and --check: the regular expression, and the command in a session of its own.
#include "field_checks.h"

#include "form_def.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <vector>

// The environment, declared as POSIX has it (not every C library's
// <unistd.h> does).
extern char** environ;

namespace morvane::form {

namespace {

// The most of each output stream kept: only its first line is shown.
constexpr std::size_t kKeptOutput = 4096;

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::string FirstLine(const std::string& text) {
  std::size_t start = text.find_first_not_of("\r\n");
  if (start == std::string::npos) return {};
  std::size_t end = text.find_first_of("\r\n", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The check's environment: ours, with MORVANE_FORM_FIELD naming the field.
// Made before the fork, since the child of a program with more than one
// thread may call only async-signal-safe functions before exec.
std::vector<std::string> CheckEnvironment(const std::string& fieldName) {
  std::vector<std::string> env;
  constexpr std::string_view kName = "MORVANE_FORM_FIELD=";
  for (char** e = environ; *e; ++e) {
    if (std::string_view(*e).substr(0, kName.size()) != kName) env.emplace_back(*e);
  }
  env.push_back(std::string(kName) + fieldName);
  return env;
}

// The child's side: its own session and process group, the pipes as its
// standard streams, every signal at its default, then the shell.
[[noreturn]] void StartShell(const char* command, char* const* envp, int in, int out, int err) {
  setsid();
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD}) signal(sig, SIG_DFL);
  const char* argv[] = {"sh", "-c", command, nullptr};
  execve("/bin/sh", const_cast<char* const*>(argv), envp);
  _exit(127);
}

// Closed on exec: pipe2 in one step where the C library has it
// (cmake/platform_checks.cmake), else pipe and fcntl.
bool MakePipe(int fds[2]) {
#if MORVANE_HAVE_PIPE2
  return pipe2(fds, O_CLOEXEC) == 0;
#else
  if (pipe(fds) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    int flags = fcntl(fds[i], F_GETFD);
    if (flags == -1 || fcntl(fds[i], F_SETFD, flags | FD_CLOEXEC) == -1) {
      close(fds[0]);
      close(fds[1]);
      return false;
    }
  }
  return true;
#endif
}

// One read of a check's output stream into `kept` (the first kKeptOutput
// bytes are kept); the stream is closed at its end or on an error. True
// when more may wait.
bool ReadSome(int& fd, std::string& kept) {
  if (fd < 0) return false;
  char buf[4096];
  ssize_t n = read(fd, buf, sizeof buf);
  if (n > 0) {
    kept.append(buf, std::min(static_cast<std::size_t>(n), kKeptOutput - std::min(kKeptOutput, kept.size())));
    return true;
  }
  bool interrupted = n < 0 && errno == EINTR;
  if (n == 0 || (!interrupted && errno != EAGAIN)) CloseFd(fd);
  return interrupted;
}

// What waits in a (non-blocking) stream now, at most a pipe's worth, so
// that a process still writing to it cannot keep us here.
void ReadWhatIsThere(int& fd, std::string& kept) {
  for (int reads = 0; reads < 16 && ReadSome(fd, kept); ++reads) {
  }
}

}  // namespace

volatile sig_atomic_t runningCheckGroup = 0;

void KillRunningCheck() {
  if (runningCheckGroup > 0) kill(-static_cast<pid_t>(runningCheckGroup), SIGKILL);
}

CheckOutcome RunCheck(const std::string& command, const std::string& fieldName, std::string_view text,
                      CheckClock::time_point deadline, const std::function<void()>& whileSlow) {
  CheckClock::time_point slowAt = CheckClock::now() + kSlowCheck;
  int in[2], out[2], err[2];
  if (!MakePipe(in)) return {.message = "the check could not be started (no pipe)"};
  if (!MakePipe(out)) {
    close(in[0]), close(in[1]);
    return {.message = "the check could not be started (no pipe)"};
  }
  if (!MakePipe(err)) {
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    return {.message = "the check could not be started (no pipe)"};
  }
  std::vector<std::string> env = CheckEnvironment(fieldName);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) StartShell(command.c_str(), envp.data(), in[0], out[1], err[1]);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  runningCheckGroup = child > 0 ? child : 0;
  if (child < 0) {
    close(in[1]), close(out[0]), close(err[0]);
    return {.message = "the check could not be started (fork failed)"};
  }

  // Feed the text and read both streams until the shell has ended or time
  // is up.
  int toChild = in[1];
  int streams[2] = {out[0], err[0]};
  std::string kept[2];
  for (int fd : {toChild, streams[0], streams[1]}) fcntl(fd, F_SETFL, O_NONBLOCK);
  std::size_t written = 0;
  int status = 0;
  bool ended = false;
  bool timedOut = false;
  if (text.empty()) CloseFd(toChild);
  for (;;) {
    if (waitpid(child, &status, WNOHANG) == child) {
      // What the shell wrote before it ended is in the pipes; what it left
      // running in the background may hold them open, and is not waited for.
      ended = true;
      for (int i = 0; i < 2; ++i) ReadWhatIsThere(streams[i], kept[i]);
      break;
    }
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - CheckClock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    if (whileSlow && CheckClock::now() >= slowAt) {
      whileSlow();
      slowAt = CheckClock::time_point::max();
    }
    pollfd fds[3] = {{streams[0], POLLIN, 0}, {streams[1], POLLIN, 0}, {toChild, POLLOUT, 0}};
    // Short waits: the shell's end is seen by waitpid, not by the pipes.
    int ready = poll(fds, 3, static_cast<int>(std::min<long long>(left, 10)));
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) ReadSome(streams[i], kept[i]);
    }
    if (toChild >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(toChild, text.data() + written, text.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EINTR && errno != EAGAIN) || written == text.size()) CloseFd(toChild);
    }
  }
  CloseFd(toChild);
  CloseFd(streams[0]);
  CloseFd(streams[1]);
  // The check, and everything it started, is done with.
  kill(-child, SIGKILL);
  runningCheckGroup = 0;
  if (!ended) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }

  std::string line = FirstLine(kept[0]);
  if (line.empty()) line = FirstLine(kept[1]);
  bool printed = !line.empty();
  if (timedOut) return {.timedOut = true, .printed = printed, .message = printed ? line : "the check took too long"};
  bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (passed) return {.passed = true};
  if (!printed) {
    line = WIFEXITED(status) ? "the check failed (status " + std::to_string(WEXITSTATUS(status)) + ")"
                             : "the check failed (signal " + std::to_string(WTERMSIG(status)) + ")";
  }
  return {.printed = printed, .message = line};
}

}  // namespace morvane::form
