// SPDX-License-Identifier: MIT
// The job-control shell that runs the program under test: the session
// leader of the pseudo-terminal, which starts the program as a foreground
// job and reports on it. Runs in the child of forkpty, before and instead of
// returning to the test.
#pragma once

#include <cstdint>

namespace morvane::harness::detail {

// One report from the shell to the test, written whole on the status pipe.
struct ShellReport {
  std::int32_t kind;
  std::int32_t value;
};
inline constexpr std::int32_t kReportPid = 1;         // value: the program's pid
inline constexpr std::int32_t kReportWaitStatus = 2;  // value: a waitpid status
inline constexpr std::int32_t kReportExecFailed = 3;  // value: errno

// Commands from the test to the shell, one byte each on the command pipe,
// as a user types them at the shell's prompt while the job is stopped or
// in the background.
inline constexpr char kCommandForeground = 'f';  // fg: the terminal to the job, then SIGCONT
inline constexpr char kCommandBackground = 'b';  // bg: SIGCONT, the terminal stays the shell's
inline constexpr char kCommandReadInput = 'r';   // the shell reads (and drops) what was typed

// Everything the shell needs, prepared before the fork so that the child
// only makes async-signal-safe calls.
struct JobSetup {
  char* const* argv;
  char* const* envp;
  int goFd;         // the shell waits for one byte here before it starts the job
  int commandFd;    // commands (above), read by the shell while the job runs
  int statusFd;     // reports go here
  int execFd;       // close-on-exec: the program's errno if it cannot be run, else end of file
  int stdinFd;      // -1: the terminal; else dup'ed onto fd 0 of the program
  int stdoutFd;     // likewise for fd 1
  int stderrFd;     // likewise for fd 2
  bool forwardHangup;
  bool noControllingTerminal;  // the job gets a session of its own, with no controlling terminal
};

// Runs the shell; never returns.
[[noreturn]] void RunJobShell(const JobSetup& setup);

}  // namespace morvane::harness::detail
