// SPDX-License-Identifier: MIT
// A child process on a real pseudo-terminal (pty_child.h).
#include "pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace morvane::test {

// Skips descriptors that are negative. It only closes: collecting the process is left to Finish.
Child::~Child() {
  for (int fd : {master, slave, report}) {
    if (fd >= 0) close(fd);
  }
}

// The newline goes out in the same write as the text, as WaitForLine looks for both together.
void Say(int fd, const std::string& text) {
  std::string line = text + "\n";
  ssize_t ignored = write(fd, line.data(), line.size());
  (void)ignored;
}

void ResetSignal(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
}

// Runs `body` in a forked process whose input and output are the pseudo-terminal; its result
// becomes the exit status. The parent returns at once, holding the master, the slave and the
// pipe's read end.
void Start(Child& child, const std::function<int(int report)>& body, int rows, int cols, bool controlling) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (openpty(&child.master, &child.slave, nullptr, nullptr, &ws) != 0) return;
  // Taken before the fork, so that nothing `body` does can have changed the settings yet.
  tcgetattr(child.slave, &child.found);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return;
  child.pid = fork();
  if (child.pid == 0) {
    close(pipeFds[0]);
    close(child.master);
    // Handlers and ignored signals are inherited through fork; the child must not depend on how
    // the test runner set them.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH}) ResetSignal(sig);
    // Only a session leader without a terminal can take one as its controlling terminal, so this
    // comes before TIOCSCTTY.
    setsid();
    if (controlling) ioctl(child.slave, TIOCSCTTY, 0);
    setenv("TERM", "xterm-256color", 1);
    // No core files from the children that die of a fault on purpose; the
    // hard limit stays, so that a body may allow them again.
    rlimit noCore{};
    getrlimit(RLIMIT_CORE, &noCore);
    noCore.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &noCore);
    dup2(child.slave, STDIN_FILENO);
    dup2(child.slave, STDOUT_FILENO);
    close(child.slave);
    // Unlike exit, _exit neither runs the exit handlers nor flushes the stdio buffers copied from
    // the test process.
    _exit(body(pipeFds[1]));
  }
  // While the parent held this write end, the pipe would never reach its end and Finish would not
  // stop reading.
  close(pipeFds[1]);
  child.report = pipeFds[0];
}

// False means the end of the data or a failed read. A timeout returns true with `into` unchanged,
// so callers cannot take true for new data.
bool ReadSome(int fd, std::string& into, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return true;
  char buf[4096];
  ssize_t n = read(fd, buf, sizeof buf);
  if (n <= 0) return false;
  into.append(buf, static_cast<std::size_t>(n));
  return true;
}

// Also drains the terminal on each pass, so that the child does not block on a full output buffer.
bool WaitForLine(Child& child, const std::string& line) {
  for (int waited = 0; waited < kWaitMs; waited += 10) {
    if (child.lines.find(line + "\n") != std::string::npos) return true;
    ReadSome(child.master, child.output, 0);
    if (!ReadSome(child.report, child.lines, 10)) break;
  }
  // The last pass may have brought the line in after the loop's own check.
  return child.lines.find(line + "\n") != std::string::npos;
}

// Reads while it writes: a child stuck on its own output would stop taking input. A partial write
// advances `at`, and the rest goes out in later passes.
void TypeToChild(Child& child, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    pollfd fds[2] = {{child.master, POLLIN | POLLOUT, 0}, {child.report, POLLIN, 0}};
    if (poll(fds, 2, kWaitMs) <= 0) return;
    if (fds[0].revents & POLLIN) ReadSome(child.master, child.output, 0);
    if (fds[1].revents & POLLIN) ReadSome(child.report, child.lines, 0);
    if (!(fds[0].revents & POLLOUT)) continue;
    ssize_t n = write(child.master, bytes.data() + at, bytes.size() - at);
    if (n > 0) {
      at += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      return;
    }
  }
}

int Finish(Child& child) {
  // Ends when the last write end of the report pipe closes, normally at the child's exit; a
  // timeout just goes round again.
  while (ReadSome(child.report, child.lines, kWaitMs)) {
    ReadSome(child.master, child.output, 0);
  }
  int status = 0;
  waitpid(child.pid, &status, 0);
  while (true) {
    std::size_t before = child.output.size();
    ReadSome(child.master, child.output, 50);
    // The size is compared because ReadSome returns true on a timeout too; 50 ms without output
    // ends the drain.
    if (child.output.size() == before) break;
  }
  return status;
}

// Works even after the child has exited, since the parent keeps its own slave descriptor open.
termios SettingsOf(const Child& child) {
  termios t{};
  tcgetattr(child.slave, &t);
  return t;
}

// Names the groups that differ, and is empty when the settings agree.
std::string Difference(const termios& a, const termios& b) {
  std::string d;
  if (a.c_iflag != b.c_iflag) d += "c_iflag ";
  if (a.c_oflag != b.c_oflag) d += "c_oflag ";
  if (a.c_cflag != b.c_cflag) d += "c_cflag ";
  if (a.c_lflag != b.c_lflag) d += "c_lflag ";
  if (std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) != 0) d += "c_cc ";
  if (cfgetispeed(&a) != cfgetispeed(&b) || cfgetospeed(&a) != cfgetospeed(&b)) d += "speed ";
  return d;
}

// Meant to be called inside `body`, where standard input is the pseudo-terminal.
std::string CheckRaw() {
  termios t{};
  tcgetattr(STDIN_FILENO, &t);
  std::string wrong;
  // ISIG is off too: the console raises Ctrl-C and the rest itself, for typed keys only.
  if (t.c_lflag & (ECHO | ICANON | IEXTEN | ISIG)) wrong += " echo/icanon/iexten/isig";
  if (t.c_iflag & (IXON | ICRNL | INLCR | IGNCR)) wrong += " ixon/icrnl/inlcr/igncr";
  // VMIN 1 with VTIME 0 makes a read return at the first byte and wait for it without a time
  // limit.
  if (t.c_cc[VMIN] != 1 || t.c_cc[VTIME] != 0) wrong += " vmin/vtime";
  return wrong.empty() ? "raw" : "not raw:" + wrong;
}

}  // namespace morvane::test
