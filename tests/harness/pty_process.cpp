// SPDX-License-Identifier: MIT
// Starting the program on a pseudo-terminal, pumping its output, and the
// process controls: signals, resize, hang-up, exit status, termios.
#include "job_shell.h"
#include "pty_internal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <sys/ioctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

// Runs a program on a pseudo-terminal under a small job shell and lets a test drive and observe
// it. StartProgram forks the shell, which holds the program back until the terminal is set up and
// a go byte is sent. From then on all state lives in the Pty and changes mostly through Pump,
// which moves terminal output into the log and the emulator, shell reports into the status, and
// captured streams into strings. The waiting functions call Pump until a condition holds, so
// nothing is noticed between calls. Typed bytes and the emulator's replies share one outgoing
// queue. ClosePty ends the program, then the shell, then the descriptors.
extern char** environ;

namespace morvane::harness {

namespace {

using Clock = std::chrono::steady_clock;

// Setting -1 makes a second close harmless, and the other functions take a negative descriptor to
// mean closed or not in use.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void SetCloexec(int fd) { fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC); }

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Both ends are close-on-exec so that the program does not inherit them. The exec pipe depends on
// this: a successful execve closes its last write end, and the parent reads end of file. Copies
// made with dup2 for the standard streams do not carry the flag.
bool MakePipe(int fds[2]) {
  if (pipe(fds) != 0) return false;
  SetCloexec(fds[0]);
  SetCloexec(fds[1]);
  return true;
}

std::string NameOf(const std::string& assignment) {
  return assignment.substr(0, assignment.find('='));
}

// The test's environment with TERM set, the size variables removed (the
// program must take its size from the terminal) and the extras added.
std::vector<std::string> ProgramEnvironment(const PtyOptions& options) {
  std::vector<std::string> removed{"TERM", "COLUMNS", "LINES"};
  // An inherited variable that an extra redefines is dropped, so the old value does not stand
  // beside the new one.
  for (const auto& extra : options.extraEnv) removed.push_back(NameOf(extra));
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry = *e;
    if (std::find(removed.begin(), removed.end(), NameOf(entry)) == removed.end()) {
      env.push_back(entry);
    }
  }
  env.push_back("TERM=" + options.term);
  for (const auto& extra : options.extraEnv) env.push_back(extra);
  return env;
}

// The pointers lead into the strings' own buffers, so the vector must stay alive and unchanged
// while they are used. The closing null is the end mark execve needs.
std::vector<char*> PointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

void ApplyReport(Pty& pty, const detail::ShellReport& report) {
  if (report.kind == detail::kReportPid) {
    pty.pid = report.value;
    return;
  }
  ProcessStatus& s = pty.status;
  if (report.kind == detail::kReportExecFailed) {
    s.running = false;
    s.exited = true;
    // 127 is also what a shell returns for a command it cannot run. Clearing running lets the
    // waiting functions finish.
    s.exitCode = 127;
    s.execFailed = true;
    return;
  }
  int status = report.value;
  if (WIFSTOPPED(status)) {
    // A stopped program still counts as running; only an exit, a fatal signal or a failed exec
    // clears that.
    s.stopped = true;
  } else if (WIFCONTINUED(status)) {
    s.stopped = false;
  } else if (WIFEXITED(status)) {
    s.running = false;
    s.stopped = false;
    s.exited = true;
    s.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    s.running = false;
    s.stopped = false;
    s.signaled = true;
    s.signal = WTERMSIG(status);
    s.coreDumped = WCOREDUMP(status);
  }
}

// Reads what is there on `fd` into `out`; closes it at end of file.
void DrainPipe(int& fd, std::string& out) {
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // End of file or a real error closes the descriptor, and Pump then leaves it out of its poll.
    // EAGAIN only means that nothing more is there for now.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) CloseFd(fd);
    return;
  }
}

void ReadReports(Pty& pty) {
  detail::ShellReport report;
  for (;;) {
    ssize_t n = read(pty.statusPipe, &report, sizeof report);
    // The shell writes each report with a single write, small enough for a pipe to keep in one
    // piece, so reports can be read by their size.
    if (n == static_cast<ssize_t>(sizeof report)) {
      ApplyReport(pty, report);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) CloseFd(pty.statusPipe);
    return;
  }
}

// Returns true if output came.
bool ReadMaster(Pty& pty) {
  bool any = false;
  char buf[8192];
  // Reads until the terminal has no more to give, which needs the master to be non-blocking.
  // Replies the emulator queues on the way are sent by Pump afterwards.
  for (;;) {
    ssize_t n = read(pty.master, buf, sizeof buf);
    if (n > 0) {
      pty.log.append(buf, static_cast<std::size_t>(n));
      detail::FeedTerminal(pty, buf, static_cast<std::size_t>(n));
      pty.lastOutput = Clock::now();
      any = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EIO: every slave side is closed (the program and its shell are gone).
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) pty.masterEof = true;
    return any;
  }
}

void WriteMaster(Pty& pty) {
  while (!pty.toProgram.empty()) {
    ssize_t n = write(pty.master, pty.toProgram.data(), pty.toProgram.size());
    if (n > 0) {
      // A write may take only part of the queue; the rest keeps its order for the next round.
      pty.toProgram.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The terminal's input buffer is full. The queue stays, and Pump asks for POLLOUT until it is
    // empty.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    pty.toProgram.clear();  // the terminal is gone: nobody will read it
    return;
  }
}

// An ended master stays open but must not be polled: poll would report the hang-up at once each
// time, and the waiting loops would spin.
bool MasterUsable(const Pty& pty) { return pty.master >= 0 && !pty.masterEof; }

}  // namespace

bool StartProgram(Pty& pty, const std::vector<std::string>& argv, const PtyOptions& options,
                  std::string* error) {
  auto fail = [&](const char* what) {
    // The message is built before ClosePty, whose own system calls may change errno.
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    ClosePty(pty);
    return false;
  };
  pty.rows = options.rows;
  pty.cols = options.cols;

  std::vector<std::string> args = argv;
  std::vector<std::string> env = ProgramEnvironment(options);
  std::vector<char*> argvPointers = PointersTo(args);
  std::vector<char*> envPointers = PointersTo(env);

  int go[2], status[2], exec[2], command[2];
  // -1 marks a stream that is not redirected; the shell then leaves the terminal in its place.
  int out[2] = {-1, -1}, err[2] = {-1, -1};
  if (!MakePipe(go) || !MakePipe(status) || !MakePipe(exec) || !MakePipe(command)) return fail("pipe");
  if (!options.stdoutIsTty && !MakePipe(out)) return fail("pipe");
  if (options.captureStderr && !MakePipe(err)) return fail("pipe");
  int devNull = options.stdinIsTty ? -1 : open("/dev/null", O_RDONLY | O_CLOEXEC);

  // Passing the size to forkpty gives the terminal its dimensions before the program can ask for
  // them.
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  detail::JobSetup setup{argvPointers.data(), envPointers.data(), go[0], command[0], status[1], exec[1],
                         devNull, out[1], err[1], options.forwardHangup, options.noControllingTerminal};

  pid_t shell = forkpty(&pty.master, nullptr, nullptr, &size);
  if (shell < 0) return fail("forkpty");
  // RunJobShell does not return, so everything below runs in the parent only.
  if (shell == 0) detail::RunJobShell(setup);

  pty.shellPid = shell;
  // The parent must drop the child's ends. If it kept the write ends of the status, exec or output
  // pipes, it would not see end of file on them.
  close(go[0]);
  close(command[0]);
  pty.commandPipe = command[1];
  close(status[1]);
  close(exec[1]);
  if (out[1] >= 0) close(out[1]);
  if (err[1] >= 0) close(err[1]);
  if (devNull >= 0) close(devNull);
  pty.statusPipe = status[0];
  pty.stdoutPipe = out[0];
  pty.stderrPipe = err[0];
  SetCloexec(pty.master);
  // ReadMaster and WriteMaster loop until EAGAIN; on a blocking descriptor they would hang once
  // the data or the buffer space ran out.
  SetNonBlocking(pty.master);
  // A program whose standard streams are not the terminal may still open
  // it (/dev/tty) later; while no one holds a slave end, the master side
  // would read as ended, so we hold one.
  if (!options.stdinIsTty || !options.stdoutIsTty) {
    pty.heldSlave = open(ptsname(pty.master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  SetNonBlocking(pty.statusPipe);
  if (pty.stdoutPipe >= 0) SetNonBlocking(pty.stdoutPipe);
  if (pty.stderrPipe >= 0) SetNonBlocking(pty.stderrPipe);

  // The settings a UTF-8 terminal emulator starts its shell with: the
  // kernel's defaults plus IUTF8. Recorded before the program can run.
  termios t{};
  tcgetattr(pty.master, &t);
  t.c_iflag |= IUTF8;
  tcsetattr(pty.master, TCSANOW, &t);
  pty.termiosBefore = ReadTermios(pty);

  detail::AttachTerminal(pty);
  pty.lastOutput = Clock::now();

  char byte = 'g';
  // The shell waits for this byte before it forks the job, so the settings and the emulator above
  // are in place before any program output.
  ssize_t written = write(go[1], &byte, 1);
  close(go[1]);
  if (written != 1) return fail("starting the job");

  // End of file on the exec pipe: the program runs. Then the shell's report
  // of its pid.
  int execError = 0;
  pollfd execDone{exec[0], POLLIN, 0};
  // The poll bounds the wait. A read of 0 bytes means execve succeeded; otherwise the read fills
  // execError with the child's errno for the message below.
  bool execKnown = poll(&execDone, 1, kDefaultTimeoutMs) > 0 &&
                   read(exec[0], &execError, sizeof execError) == 0;
  close(exec[0]);
  bool started = execKnown && WaitFor(pty, [](const Pty& p) { return p.pid > 0; });
  if (!started) {
    if (error) {
      *error = "the program could not be started: " + argv.front() +
               (execError ? std::string(": ") + std::strerror(execError) : std::string());
    }
    return false;
  }
  return true;
}

void ClosePty(Pty& pty) {
  if (pty.pid > 0 && pty.status.running) {
    kill(pty.pid, SIGKILL);
    // The shell has to be alive here, since it collects the program's exit and reports it. A
    // closed status pipe ends the wait early, as no report can follow.
    WaitFor(pty, [](const Pty& p) { return !p.status.running || p.statusPipe < 0; }, 2000);
  }
  if (pty.shellPid > 0) {
    kill(pty.shellPid, SIGKILL);
    // Reaps the shell so that it does not remain as a zombie; the -1 below keeps a second call
    // from signalling a pid that may by then belong to another process.
    waitpid(pty.shellPid, nullptr, 0);
    pty.shellPid = -1;
  }
  CloseFd(pty.master);
  CloseFd(pty.heldSlave);
  CloseFd(pty.statusPipe);
  CloseFd(pty.commandPipe);
  CloseFd(pty.stdoutPipe);
  CloseFd(pty.stderrPipe);
  detail::DetachTerminal(pty);
}

bool Pump(Pty& pty, int timeoutMs) {
  pollfd fds[4];
  int count = 0;
  // Which descriptors are polled varies from call to call, so each one's place in fds is
  // remembered; -1 means left out.
  int masterIndex = -1, statusIndex = -1, outIndex = -1, errIndex = -1;
  if (MasterUsable(pty)) {
    masterIndex = count;
    // POLLOUT is asked for only with bytes queued. An idle terminal is nearly always writable, and
    // poll would otherwise return at once.
    fds[count++] = {pty.master, static_cast<short>(POLLIN | (pty.toProgram.empty() ? 0 : POLLOUT)), 0};
  }
  if (pty.statusPipe >= 0) {
    statusIndex = count;
    fds[count++] = {pty.statusPipe, POLLIN, 0};
  }
  if (pty.stdoutPipe >= 0) {
    outIndex = count;
    fds[count++] = {pty.stdoutPipe, POLLIN, 0};
  }
  if (pty.stderrPipe >= 0) {
    errIndex = count;
    fds[count++] = {pty.stderrPipe, POLLIN, 0};
  }
  if (count == 0) {
    // With nothing left to poll, the sleep keeps the waiting loops from spinning until their
    // deadline.
    if (timeoutMs > 0) usleep(static_cast<useconds_t>(timeoutMs) * 1000);
    return false;
  }
  int ready = poll(fds, static_cast<nfds_t>(count), timeoutMs);
  if (ready <= 0) return false;

  bool output = false;
  if (masterIndex >= 0 && fds[masterIndex].revents) {
    output = ReadMaster(pty);
    // Comes after the read so that replies to queries just received go out in the same round; the
    // read may also have found the end of the master.
    if (MasterUsable(pty)) WriteMaster(pty);
  }
  if (statusIndex >= 0 && fds[statusIndex].revents) ReadReports(pty);
  if (outIndex >= 0 && fds[outIndex].revents) DrainPipe(pty.stdoutPipe, pty.capturedStdout);
  if (errIndex >= 0 && fds[errIndex].revents) DrainPipe(pty.stderrPipe, pty.capturedStderr);
  // Only terminal output counts. Status reports and captured streams do not, so they do not
  // restart the pause WaitQuiet measures.
  return output;
}

bool WaitFor(Pty& pty, const std::function<bool(const Pty&)>& holds, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Takes in what has already arrived before the first test, so even a timeout of 0 checks the
    // condition once against current state.
    Pump(pty, 0);
    if (holds(pty)) return true;
    if (Clock::now() >= deadline) return false;
    Pump(pty, 10);
  }
}

bool WaitQuiet(Pty& pty, int quietMs, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // The pause is measured from the call, not from the last output, so a program that has long been
  // silent still takes quietMs.
  auto quietStart = Clock::now();
  for (;;) {
    if (Pump(pty, 10)) quietStart = Clock::now();
    if (Clock::now() - quietStart >= std::chrono::milliseconds(quietMs)) return true;
    if (Clock::now() >= deadline) return false;
  }
}

bool WaitForText(Pty& pty, int row, int col, std::string_view text, int timeoutMs) {
  return WaitFor(
      pty,
      [&](const Pty& p) {
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // row check comes first and skips a row beyond the current size.
        return row <= p.rows && RowText(p, row, col, static_cast<int>(text.size())).rfind(text, 0) == 0;
      },
      timeoutMs);
}

bool WaitExit(Pty& pty, int timeoutMs) {
  if (!WaitFor(pty, [](const Pty& p) { return !p.status.running; }, timeoutMs)) return false;
  // Its last bytes may still be on their way through the terminal: read
  // to the end (or, when we hold the terminal open ourselves, to a pause).
  if (pty.heldSlave >= 0) {
    // While a slave end is held here the master does not report its end, so a pause of 300 ms has
    // to stand in for it.
    WaitQuiet(pty, 300, 2000);
  } else {
    WaitFor(pty, [](const Pty& p) { return !MasterUsable(p); }, 2000);
  }
  // One last round without waiting, for reports and captured output that are still in the pipes.
  Pump(pty, 0);
  return true;
}

bool WaitStopped(Pty& pty, int timeoutMs) {
  // The wait also ends when the program ends, so a program that exits instead of stopping gives
  // false at once, not after the full timeout.
  return WaitFor(pty, [](const Pty& p) { return p.status.stopped || !p.status.running; }, timeoutMs) &&
         pty.status.stopped;
}

bool WaitContinued(Pty& pty, int timeoutMs) {
  // An exit clears stopped as well, hence the check of running. If the last known state is not
  // stopped, this returns true without waiting for a change.
  return WaitFor(pty, [](const Pty& p) { return !p.status.stopped; }, timeoutMs) && pty.status.running;
}

void TypeBytes(Pty& pty, std::string_view bytes) {
  if (!MasterUsable(pty)) return;
  // Goes behind whatever is already queued, so input and emulator replies keep their order. What
  // the terminal does not take now is sent by later Pump calls.
  pty.toProgram.append(bytes);
  WriteMaster(pty);
}

void SendSignal(Pty& pty, int sig) {
  // Once the program has been reaped its pid may be given to another process, so nothing is sent
  // after a reported end. The signal goes to the program alone, not to its group.
  if (pty.pid > 0 && pty.status.running) kill(pty.pid, sig);
}

namespace {

void TellShell(Pty& pty, char command) {
  // The shell exits as soon as its job has ended, so from then on there is no one to read a
  // command.
  if (pty.commandPipe < 0 || !pty.status.running) return;
  ssize_t ignored = write(pty.commandPipe, &command, 1);
  (void)ignored;
}

}  // namespace

// Only asks the shell; the change shows in the status once its report has been pumped, which
// WaitContinued waits for.
void ResumeJob(Pty& pty) { TellShell(pty, detail::kCommandForeground); }

void BackgroundJob(Pty& pty) { TellShell(pty, detail::kCommandBackground); }

void ShellReadsInput(Pty& pty) { TellShell(pty, detail::kCommandReadInput); }

void Resize(Pty& pty, int rows, int cols) {
  pty.rows = rows;
  pty.cols = cols;
  // The emulator takes the new size before the ioctl, on which the kernel sends SIGWINCH to the
  // foreground group. The redraw that follows is then interpreted at the new size.
  if (pty.vt) vterm_set_size(pty.vt, rows, cols);
  if (pty.master >= 0) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(pty.master, TIOCSWINSZ, &size);
  }
}

void HangUp(Pty& pty) {
  // Closing the master makes the kernel hang up the terminal and send SIGHUP to the session
  // leader, the shell, which passes it on if forwardHangup was set. The status pipe stays open, so
  // the program's end can still be observed.
  CloseFd(pty.master);
  CloseFd(pty.heldSlave);
  pty.masterClosed = true;
  pty.toProgram.clear();
}

termios ReadTermios(const Pty& pty) {
  termios t{};
  // After HangUp there is no terminal to ask, and the result is all zeros.
  if (pty.master >= 0) tcgetattr(pty.master, &t);
  return t;
}

// An empty result means the settings are equal. An interrupt key changed from 3 to 0 appears as
// "c_cc[0] 3 != 0; ", and flag words are printed in octal.
std::string TermiosDifference(const termios& a, const termios& b) {
  std::string diff;
  auto flag = [&](const char* name, tcflag_t x, tcflag_t y) {
    if (x != y) {
      char line[96];
      std::snprintf(line, sizeof line, "%s %#o != %#o; ", name, static_cast<unsigned>(x),
                    static_cast<unsigned>(y));
      diff += line;
    }
  };
  flag("c_iflag", a.c_iflag, b.c_iflag);
  flag("c_oflag", a.c_oflag, b.c_oflag);
  flag("c_cflag", a.c_cflag, b.c_cflag);
  flag("c_lflag", a.c_lflag, b.c_lflag);
  for (int i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) diff += "c_cc[" + std::to_string(i) + "] " + std::to_string(a.c_cc[i]) +
                                        " != " + std::to_string(b.c_cc[i]) + "; ";
  }
  if (cfgetispeed(&a) != cfgetispeed(&b) || cfgetospeed(&a) != cfgetospeed(&b)) diff += "speed; ";
  return diff;
}

}  // namespace morvane::harness
