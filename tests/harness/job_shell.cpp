// The job-control shell: what bash does for a foreground job, cut down to
// what the tests need. The program gets its own process group, made the
// terminal's foreground group, so terminal-generated signals (Ctrl-C, Ctrl-Z,
// Ctrl-\) go to it and a stop is a real stop: its group has a parent (this
// shell) in the same session, so it is not orphaned. A hang-up signals only
// the session leader; like bash, the shell passes SIGHUP on to its job's group.
#include "job_shell.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cerrno>

namespace morvane::harness::detail {

namespace {

volatile sig_atomic_t hangupSeen = 0;

void NoteHangup(int) { hangupSeen = 1; }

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

void Ignore(int sig) {
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(sig, &ign, nullptr);
}

[[noreturn]] void StartJob(const JobSetup& setup) {
  setpgid(0, 0);
  // We are a background group until this call; SIGTTOU is ignored (by the
  // shell's settings, inherited) so it does not stop us.
  tcsetpgrp(STDIN_FILENO, getpid());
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

}  // namespace

void RunJobShell(const JobSetup& setup) {
  ResetSignals();
  Ignore(SIGTTOU);
  Ignore(SIGTTIN);
  Ignore(SIGTSTP);
  Ignore(SIGINT);
  Ignore(SIGQUIT);
  if (setup.forwardHangup) {
    struct sigaction hup {};
    hup.sa_handler = NoteHangup;  // no SA_RESTART: waitpid returns EINTR
    sigemptyset(&hup.sa_mask);
    sigaction(SIGHUP, &hup, nullptr);
  } else {
    Ignore(SIGHUP);
  }

  char go = 0;
  while (read(setup.goFd, &go, 1) < 0 && errno == EINTR) {
  }

  pid_t job = fork();
  if (job < 0) {
    Report(setup.statusFd, kReportExecFailed, errno);
    _exit(127);
  }
  if (job == 0) StartJob(setup);
  setpgid(job, job);  // also here, so that neither side races the other
  close(setup.execFd);
  Report(setup.statusFd, kReportPid, job);

  // The shell holds no end of the terminal any more: once the program's
  // ends are closed the test sees end of file on the master side.
  int devNull = open("/dev/null", O_RDWR);
  for (int fd = 0; fd <= 2; ++fd) dup2(devNull, fd);

  for (;;) {
    int status = 0;
    pid_t got = waitpid(job, &status, WUNTRACED | WCONTINUED);
    if (got < 0) {
      if (errno != EINTR) _exit(0);
      if (hangupSeen) {
        hangupSeen = 0;
        kill(-job, SIGHUP);
        kill(-job, SIGCONT);
      }
      continue;
    }
    Report(setup.statusFd, kReportWaitStatus, status);
    if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
  }
}

}  // namespace morvane::harness::detail
