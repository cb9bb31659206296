// SPDX-License-Identifier: MIT
// The job-control shell: what bash does for a foreground job, cut down to
// what the tests need. The program gets its own process group, made the
// terminal's foreground group, so terminal-generated signals (Ctrl-C, Ctrl-Z,
// Ctrl-\) go to it and a stop is a real stop: its group has a parent (this
// shell) in the same session, so it is not orphaned. When the job stops,
// the shell takes the terminal back, as bash does; `fg` and `bg` come as
// commands from the test. A hang-up signals only the session leader; like
// bash, the shell passes SIGHUP on to its job's group.
#include "job_shell.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cerrno>
#include <initializer_list>

namespace morvane::harness::detail {

namespace {

volatile sig_atomic_t hangupSeen = 0;
int childPipe[2] = {-1, -1};  // SIGCHLD's self-pipe

void NoteHangup(int) { hangupSeen = 1; }

void NoteChild(int) {
  int savedErrno = errno;
  char byte = 1;
  ssize_t ignored = write(childPipe[1], &byte, 1);
  (void)ignored;
  errno = savedErrno;
}

void Report(int fd, std::int32_t kind, std::int32_t value) {
  ShellReport report{kind, value};
  ssize_t ignored = write(fd, &report, sizeof report);
  (void)ignored;
}

// Every signal back to its default action and nothing blocked: the test
// runner may have ignored SIGINT or SIGQUIT (a background job of a
// non-interactive shell does), and ignored signals survive exec.
void ResetSignals() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void Handle(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;  // no SA_RESTART: poll returns EINTR
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

[[noreturn]] void StartJob(const JobSetup& setup) {
  if (setup.noControllingTerminal) {
    setsid();  // standard streams stay on the terminal, which is no longer ours
  } else {
    setpgid(0, 0);
    // We are a background group until this call; SIGTTOU is ignored (by the
    // shell's settings, inherited) so it does not stop us.
    tcsetpgrp(STDIN_FILENO, getpid());
  }
  ResetSignals();
  if (setup.stdinFd >= 0) dup2(setup.stdinFd, STDIN_FILENO);
  if (setup.stdoutFd >= 0) dup2(setup.stdoutFd, STDOUT_FILENO);
  if (setup.stderrFd >= 0) dup2(setup.stderrFd, STDERR_FILENO);
  execve(setup.argv[0], setup.argv, setup.envp);
  int error = errno;
  ssize_t ignored = write(setup.execFd, &error, sizeof error);
  (void)ignored;
  Report(setup.statusFd, kReportExecFailed, error);
  _exit(127);
}

// The shell's controlling terminal (the pseudo-terminal), opened for one
// step: the shell keeps no end of it open.
template <typename Step>
void WithTerminal(Step step) {
  int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return;
  step(tty);
  close(tty);
}

void GiveTerminalTo(pid_t group) {
  WithTerminal([group](int tty) { tcsetpgrp(tty, group); });
}

void Obey(char command, pid_t job, const JobSetup& setup) {
  switch (command) {
    case kCommandForeground:
      if (!setup.noControllingTerminal) GiveTerminalTo(job);
      kill(-job, SIGCONT);
      break;
    case kCommandBackground:
      kill(-job, SIGCONT);
      break;
    case kCommandReadInput:
      WithTerminal([](int tty) { tcflush(tty, TCIFLUSH); });
      break;
    default:
      break;
  }
}

// Reports every change of the job; true once it has ended.
bool ReapJob(pid_t job, const JobSetup& setup) {
  for (;;) {
    int status = 0;
    pid_t got = waitpid(job, &status, WNOHANG | WUNTRACED | WCONTINUED);
    if (got <= 0) return false;
    // A stopped job gives the terminal back to the shell, as under bash.
    if (WIFSTOPPED(status) && !setup.noControllingTerminal) GiveTerminalTo(getpgrp());
    Report(setup.statusFd, kReportWaitStatus, status);
    if (WIFEXITED(status) || WIFSIGNALED(status)) return true;
  }
}

}  // namespace

void RunJobShell(const JobSetup& setup) {
  ResetSignals();
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT}) sigaction(sig, &ign, nullptr);
  if (setup.forwardHangup) {
    Handle(SIGHUP, NoteHangup);
  } else {
    sigaction(SIGHUP, &ign, nullptr);
  }
  if (pipe2(childPipe, O_CLOEXEC | O_NONBLOCK) != 0) _exit(127);
  Handle(SIGCHLD, NoteChild);

  char go = 0;
  while (read(setup.goFd, &go, 1) < 0 && errno == EINTR) {
  }

  pid_t job = fork();
  if (job < 0) {
    Report(setup.statusFd, kReportExecFailed, errno);
    _exit(127);
  }
  if (job == 0) StartJob(setup);
  if (!setup.noControllingTerminal) setpgid(job, job);  // also here, so that neither side races the other
  close(setup.execFd);
  Report(setup.statusFd, kReportPid, job);

  // The shell holds no end of the terminal any more: once the program's
  // ends are closed the test sees end of file on the master side.
  int devNull = open("/dev/null", O_RDWR);
  for (int fd = 0; fd <= 2; ++fd) dup2(devNull, fd);

  bool commandsOpen = true;
  for (;;) {
    if (ReapJob(job, setup)) _exit(0);
    pollfd fds[2] = {{childPipe[0], POLLIN, 0}, {commandsOpen ? setup.commandFd : -1, POLLIN, 0}};
    int ready = poll(fds, 2, -1);
    if (ready < 0) {
      if (errno != EINTR) _exit(0);
      if (hangupSeen) {
        hangupSeen = 0;
        kill(-job, SIGHUP);
        kill(-job, SIGCONT);
      }
      continue;
    }
    if (fds[0].revents) {
      char sink[64];
      while (read(childPipe[0], sink, sizeof sink) > 0) {
      }
    }
    if (fds[1].revents) {
      char command = 0;
      ssize_t n = read(setup.commandFd, &command, 1);
      if (n == 1) {
        Obey(command, job, setup);
      } else if (n == 0 || errno != EINTR) {
        commandsOpen = false;
      }
    }
  }
}

}  // namespace morvane::harness::detail
